/*
 * Lays the user guide out as a header bar above a row of table of contents, divider and scrolled
 * page. A choice in the table of contents goes to jump(), which asks jumpTarget() for a scroll
 * value and animates the vertical scroll bar to it. The close button and Escape run the same
 * callback, m_onClose; the view does not close anything itself. jump() and jumpTarget() use
 * m_scroll and m_page unchecked, so both must be set before a jump can start.
 */
#include "help/ui/orvel_help_view.h"

#include "app/ui/orvel_logo.h"
#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "help/ui/guide_toc_view.h"
#include "help/ui/orvel_help_content_view.h"
#include "help/ui/rounded_box.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

// The page's scroll area asks nothing of the page's natural size: the window
// gives the guide its size, and the page's natural size (every paragraph laid
// out at the width it would like) costs more than the rest of the page.
class GuidePageScrollArea : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return {OrvelHelpView::kMinimumWidth, OrvelHelpView::kMinimumHeight}; }
};

} // namespace

OrvelHelpView::OrvelHelpView(std::function<void()> onClose, QWidget *parent)
    : OrvelHelpView(std::move(onClose), [] { return new OrvelHelpContentView; }, parent)
{
}

OrvelHelpView::OrvelHelpView(std::function<void()> onClose,
                             std::function<OrvelHelpContentView *()> makePage, QWidget *parent)
    : QWidget(parent), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("orvelHelpView"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(makeHeader());

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    // The callback ends in jump(), which needs m_scroll and m_page. Both are still null here, so
    // it must not run before the constructor is done.
    m_toc = new GuideTOCView([this](GuideSection section) { jump(section); }, this);
    body->addWidget(m_toc);
    auto *divider = new StudioDivider(this);
    divider->setFixedWidth(1);
    divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    body->addWidget(divider);

    m_scroll = new GuidePageScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("guidePageScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page is resized to the viewport's width, so its text wraps to the window. With the
    // horizontal bar off, content with a wider minimum could not be scrolled to.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport's width independent of the page's height, so
    // the text does not wrap anew when a bar would come or go.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *padded = new QWidget;
    padded->setObjectName(QStringLiteral("guidePagePadding"));
    auto *paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    // The page goes in after the scroll area took the padding: taking a
    // widget makes the scroll area size it then and there, and the page's
    // sizes (every paragraph laid out) would be worked out once for nothing,
    // as showing the view changes its fonts and works them out again.
    m_scroll->setWidget(padded);
    m_page = makePage();
    // The default page is made without a parent; adding it to this layout makes `padded` its
    // parent, which then deletes it.
    paddedLayout->addWidget(m_page);
    body->addWidget(m_scroll, 1);
    root->addLayout(body, 1);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // Calling an empty std::function throws, so a view without a callback ignores the request.
        if (m_onClose)
            m_onClose();
    });
}

QWidget *OrvelHelpView::makeHeader()
{
    auto *bar = new RoundedBox(0, StudioColor::StudioWindowBackground, 1.0, {}, this);
    bar->setObjectName(QStringLiteral("guideHeaderBar"));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(10);
    row->addWidget(new OrvelLogo(22, bar));
    auto *title = new StudioLabel(QStringLiteral("Orvel ユーザーガイド"),
                                  StudioLabel::Text::LookedUp, 17, StudioColor::StudioText, bar);
    title->setObjectName(QStringLiteral("guideTitle"));
    title->setWeight(QFont::Bold);
    row->addWidget(title);
    row->addStretch(1);
    auto *close = new StudioButton(AppLanguage::shared().localized(QStringLiteral("閉じる")),
                                   StudioButton::Kind::Standard, bar);
    close->setObjectName(QStringLiteral("guideCloseButton"));
    // The button is handed text that is already translated, so a language change has to set it
    // again. With `close` as context the connection ends when the button is deleted.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, close, [close] {
        close->setText(AppLanguage::shared().localized(QStringLiteral("閉じる")));
    });
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    row->addWidget(close);
    column->addLayout(row);
    // The divider lies over the bar's bottom edge.
    column->addWidget(new StudioDivider(bar));
    return bar;
}

void OrvelHelpView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
}

QPropertyAnimation *OrvelHelpView::runningJump() const
{
    // Null before the first jump and again once a finished animation has been deleted, as QPointer
    // clears itself.
    return m_jump;
}

int OrvelHelpView::jumpTarget(GuideSection section) const
{
    QWidget *block = m_page->block(section);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // A section without a block yields the present position, so a jump to it stays where it is.
    if (!block || !m_scroll->widget())
        return bar->value();
    // Measured within the scrolled widget, the block's position does not depend on how far the
    // page is scrolled, so it serves directly as a scroll value.
    const int top = block->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
    // On a page 3000 high in a viewport of 600 the bar ends at 2400: a block at 2700 gives 2400,
    // one at 1000 gives 1000.
    return std::clamp(top, bar->minimum(), bar->maximum());
}

void OrvelHelpView::jump(GuideSection section)
{
    // Two animations would write the same scroll bar in turn, so the earlier one stops first.
    // Stopping only schedules its deletion, so m_jump is still valid on the next line, and a
    // second deleteLater() does no harm.
    if (m_jump) {
        m_jump->stop();
        m_jump->deleteLater();
    }
    QScrollBar *bar = m_scroll->verticalScrollBar();
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(kJumpMilliseconds);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // A spline's last segment has to end at (1, 1). This one is symmetrical, slow at both ends: a
    // jump from 0 to 1000 passes 500 after 125 ms.
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    animation->setEasingCurve(curve);
    // Starting from the bar's present value lets a jump that replaces another go on from where
    // that one stopped. The target is worked out once, here, and does not follow later layout
    // changes.
    animation->setStartValue(bar->value());
    animation->setEndValue(jumpTarget(section));
    m_jump = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace orvel
