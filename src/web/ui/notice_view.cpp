/*
 * Shows one notice as a sheet, leaving out the count, title, date, body or link button when there
 * is nothing to put in them. The body is sized in two steps: remeasure() works out the text height
 * and fixes the height of the box, and applyMeasure() turns the state in m_measure into the scroll
 * hint and the fade. Scrolling enters through the scroll bar's signal and resizing through
 * resizeEvent(), while the event filter keeps the fade in place. m_body, m_fade and m_hint are
 * created together, only for a notice with body text.
 */
#include "web/ui/notice_view.h"

#include "base/app_language.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "web/ui/update_notice_view.h"
#include "web/ui/web_sheet_parts.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {

namespace {

// Gives the locale name used to write out the date. Languages without a case of their own get the
// Japanese one.
QString localeFor(AppLanguage::Lang lang)
{
    switch (lang) {
    case AppLanguage::Lang::En:
        return QStringLiteral("en_US");
    case AppLanguage::Lang::Zh:
        return QStringLiteral("zh_Hans");
    case AppLanguage::Lang::Ko:
        return QStringLiteral("ko_KR");
    default:
        return QStringLiteral("ja_JP");
    }
}

} // namespace

// Paints the window colour over the last 36 points of the body, from clear
// to 90 % covered, while text remains below.
class NoticeView::Fade : public QWidget {
  public:
    explicit Fade(QWidget *parent) : QWidget(parent)
    {
        // The strip lies over the text, so clicks and selection must pass through it to the editor
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // How much of the text still shows at the lower edge. 1.0 means no fade, and paintEvent() then
    // draws nothing; 0.25 would give the bottom stop an alpha of 0.75.
    double bottomOpacity = 1.0;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        if (bottomOpacity >= 1.0)
            return;
        QPainter p(this);
        QColor base = StudioLook::color(StudioColor::StudioWindowBackground);
        QLinearGradient g(0, 0, 0, height());
        QColor top = base;
        top.setAlphaF(0);
        QColor bottom = base;
        bottom.setAlphaF(1.0 - bottomOpacity);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(rect(), g);
    }
};

NoticeView::NoticeView(OrvelNotice notice, int remaining, std::function<void()> onClose,
                       QWidget *parent)
    : QWidget(parent), m_notice(std::move(notice)), m_onClose(std::move(onClose))
{
    // From here on the notice is read through m_notice, since the `notice` parameter has been
    // moved from.
    const AppLanguage &lang = AppLanguage::shared();
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->addWidget(new StudioLabel(QStringLiteral("運営からのお知らせ"), StudioLabel::Text::LookedUp,
                                      13, StudioColor::StudioTextTertiary, this));
    header->addStretch(1);
    // Zero or a negative number shows no count; with 1 the label reads あと1件 in Japanese.
    if (remaining >= 1) {
        auto *count = new StudioLabel(localizedFormat(QStringLiteral("あと%d件"), remaining),
                                      StudioLabel::Text::AsWritten, 13, StudioColor::StudioTextTertiary, this);
        count->setObjectName(QStringLiteral("remainingCount"));
        header->addWidget(count);
    }
    column->addLayout(header);

    const auto date = m_notice.dateText(localeFor(lang.resolved()), QTimeZone::systemTimeZone());
    if (!m_notice.title.isEmpty() || date) {
        auto *block = new QVBoxLayout;
        block->setSpacing(4);
        if (!m_notice.title.isEmpty()) {
            QLabel *title = WebSheetParts::title(QString(), this);
            title->setText(m_notice.title);
            title->setObjectName(QStringLiteral("noticeTitle"));
            block->addWidget(title);
        }
        if (date) {
            auto *line = new StudioLabel(*date, StudioLabel::Text::AsWritten, 13,
                                         StudioColor::StudioTextTertiary, this);
            line->setObjectName(QStringLiteral("noticeDate"));
            block->addWidget(line);
        }
        column->addLayout(block);
    }

    if (!m_notice.body.isEmpty()) {
        m_body = new QTextEdit(this);
        m_body->setObjectName(QStringLiteral("noticeBody"));
        m_body->setReadOnly(true);
        m_body->setAcceptRichText(false);
        // Set as plain text, so markup in a notice appears as ordinary characters. remeasure()
        // fills its copy the same way; the two must agree or the measured height is wrong.
        m_body->setPlainText(m_notice.body);
        m_body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_body->setFrameShape(QFrame::NoFrame);
        m_body->setFocusPolicy(Qt::ClickFocus);
        m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // This margin and the font set next are repeated on the copy in remeasure(). Change them
        // in both places.
        m_body->document()->setDocumentMargin(0);
        m_body->setFont(scaledFont(15, m_body->font()));
        QPalette palette = m_body->palette();
        // With a clear base and no viewport fill the window colour shows behind the text, the same
        // colour the fade is painted in.
        palette.setColor(QPalette::Base, Qt::transparent);
        m_body->setPalette(palette);
        m_body->viewport()->setAutoFillBackground(false);
        m_body->viewport()->installEventFilter(this);
        connect(m_body->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            // Compared before and after, so that the hint and the fade are updated only when the
            // stored scroll position really moved.
            const double before = m_measure.bodyScrolled;
            m_measure.setScrolled(value);
            if (before != m_measure.bodyScrolled)
                applyMeasure();
        });
        column->addWidget(m_body);
        // A child of the text box but in no layout, so its place is set by hand in eventFilter().
        m_fade = new Fade(m_body);

        m_hint = new QWidget(this);
        m_hint->setObjectName(QStringLiteral("scrollHint"));
        auto *hintRow = new QHBoxLayout(m_hint);
        hintRow->setContentsMargins(0, 0, 0, 0);
        hintRow->setSpacing(6);
        hintRow->addWidget(new SymbolLabel(QStringLiteral("chevron.down"), 13,
                                           StudioColor::StudioTextTertiary, m_hint));
        auto *hintText = new StudioLabel(QStringLiteral("続きがあります。下へスクロールしてお読みください"),
                                         StudioLabel::Text::LookedUp, 13,
                                         StudioColor::StudioTextTertiary, m_hint);
        hintText->setWordWrap(true);
        hintRow->addWidget(hintText, 1);
        // The effect lets applyMeasure() make the hint invisible while it keeps its place in the
        // layout. applyMeasure() casts to this effect type unchecked.
        m_hint->setGraphicsEffect(new QGraphicsOpacityEffect(m_hint));
        m_hint->hide();
        column->addWidget(m_hint);
    }

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    if (m_notice.url) {
        auto *more = new StudioButton(lang.localized(QStringLiteral("詳しく")), StudioButton::Kind::Standard, this);
        more->setObjectName(QStringLiteral("learnMoreButton"));
        connect(more, &QAbstractButton::clicked, this, &NoticeView::learnMore);
        footer->addWidget(more);
    }
    auto *closeButton = new StudioButton(lang.localized(QStringLiteral("閉じる")),
                                         StudioButton::Kind::Primary, this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QAbstractButton::clicked, this, &NoticeView::close);
    footer->addWidget(closeButton);
    column->addLayout(footer);
    // The first handler is left empty: this sheet has no accept action, and the second one closes
    // it.
    WebSheetParts::bindKeys(this, {}, [this] { close(); });
    // Comes after the body and the hint are built, so the box has its proper height before the
    // sheet is first shown.
    remeasure();
}

void NoticeView::close()
{
    if (m_onClose)
        m_onClose();
}

// The sheet closes even when no opener is set or the notice has no link.
void NoticeView::learnMore()
{
    if (m_notice.url && UpdateNoticeView::urlOpener())
        UpdateNoticeView::urlOpener()(*m_notice.url);
    close();
}

double NoticeView::fadeBottomOpacity() const
{
    return m_fade ? m_fade->bottomOpacity : 1.0;
}

// Follows the viewport's resizes to keep the fade along the lower edge: with a 300-point box and a
// 36-point strip it starts at 264. raise() puts it above the viewport, which is its sibling. The
// event is still passed on as usual.
bool NoticeView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_body && watched == m_body->viewport() && event->type() == QEvent::Resize) {
        m_fade->setGeometry(0, m_body->height() - int(NoticeBodyMeasure::kFadeHeight), m_body->width(),
                            int(NoticeBodyMeasure::kFadeHeight));
        m_fade->raise();
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    remeasure();
}

void NoticeView::remeasure()
{
    if (!m_body)
        return;
    // The text's own height at the sheet's inner width, measured on a copy
    // so the scroll bar coming and going does not move it.
    QTextDocument copy;
    copy.setDefaultFont(m_body->font());
    copy.setDocumentMargin(0);
    copy.setPlainText(m_notice.body);
    // 44 is the left and right margin of the column, 22 each.
    copy.setTextWidth(kWidth - 44);
    // Rounded up so that the last line is not cut: 120.2 becomes 121. Whole numbers also make the
    // exact comparisons below dependable.
    const double height = std::ceil(copy.size().height());
    // Fixing the height can cause another resize and so another call here. This return ends that
    // cycle once both the text height and the box agree with the measure.
    if (height == m_measure.bodyHeight && m_body->height() == int(m_measure.areaHeight()))
        return;
    // Taken before the stored height is overwritten. If just the box had the wrong height, it is
    // corrected without updating the hint and the fade.
    const bool changed = height != m_measure.bodyHeight;
    m_measure.bodyHeight = height;
    m_body->setFixedHeight(int(m_measure.areaHeight()));
    if (changed)
        applyMeasure();
}

// Needs the body widgets; both callers run only when they exist. The hint is visible for as long
// as the text overflows, and just its opacity follows the scroll position. At the end of the text
// it turns clear but keeps its space, so the sheet does not jump under the reader.
void NoticeView::applyMeasure()
{
    const bool more = m_measure.moreBelow();
    m_hint->setVisible(m_measure.overflows());
    static_cast<QGraphicsOpacityEffect *>(m_hint->graphicsEffect())->setOpacity(more ? 1.0 : 0.0);
    m_fade->bottomOpacity = more ? NoticeBodyMeasure::kFadeOpacity : 1.0;
    m_fade->update();
    // Told last, when the hint and the fade already match the values passed.
    if (m_onMeasured)
        m_onMeasured(m_measure.overflows(), more);
}

} // namespace orvel
