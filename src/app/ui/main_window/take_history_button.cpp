/*
 * Draws the pill with the number of takes and opens the take list in a popover above it. The text
 * is set in refresh(), which follows the history, the language and the text size; sizeHint() and
 * paintEvent() both work from that text and the same paddings. The popover is made at the first
 * opening and kept, while its list is made anew each time. Choosing a take hands it to the state
 * and then closes the popover.
 */
#include "app/ui/main_window/take_history_button.h"

#include "app/app_state.h"
#include "app/ui/main_window/take_history_list_view.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/popover_frame.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

// Used by both sizeHint() and paintEvent(); a change to the layout in one has to be made in the
// other, or the contents no longer fit the pill.
constexpr int kPadX = 10;
constexpr int kPadY = 5;
constexpr int kSpacing = 6;

QFont pillFont()
{
    QFont f = scaledFont(13);
    f.setBold(true);
    return f;
}

} // namespace

TakeHistoryButton::TakeHistoryButton(AppState &state, QWidget *parent)
    : QAbstractButton(parent), m_state(state)
{
    setObjectName(QStringLiteral("takeHistoryButton"));
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, while a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { setMenuShown(!isMenuShown()); });
    connect(&state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::takeHistory)
            refresh();
    });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { refresh(); });
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { refresh(); });
    refresh();
}

QString TakeHistoryButton::pillText(int takes)
{
    return AppLanguage::shared().localized(QStringLiteral("テイク")) + QLatin1Char(' ') +
           QString::number(takes);
}

void TakeHistoryButton::refresh()
{
    const int count = int(m_state.takeHistory().size());
    setText(pillText(count));
    setAccessibleName(AppLanguage::shared().localized(QStringLiteral("テイク履歴")));
    setAccessibleDescription(localizedFormat(QStringLiteral("%d 件"), count));
    // The width depends on the text: going from 9 takes to 10 adds a digit, and the layout has to
    // ask sizeHint() again.
    updateGeometry();
    update();
}

bool TakeHistoryButton::isMenuShown() const
{
    // The pointer is null until the first opening, which counts as not shown.
    return m_popover && m_popover->isVisible();
}

TakeHistoryListView *TakeHistoryButton::list() const
{
    // Null before the first opening. Later it may be the list of a popover that is hidden by now.
    return m_popover ? qobject_cast<TakeHistoryListView *>(m_popover->content()) : nullptr;
}

void TakeHistoryButton::setMenuShown(bool shown)
{
    if (!shown) {
        if (m_popover)
            m_popover->hide();
        return;
    }
    if (!m_popover) {
        m_popover = new PopoverFrame(this);
        m_popover->setContentSize(TakeHistoryListView::kSize);
        // A click on the pill while the list is open only closes it.
        m_popover->setMouseReplay(false);
    }
    // A fresh list each time it opens, as the time format is made anew.
    m_popover->setContent(new TakeHistoryListView(m_state, [this](const Take &take) {
        // The take is handed over before the popover closes, and the click is the list's, not the
        // pill's, so the clicked handler above does not toggle the menu again.
        m_state.chooseTake(take);
        setMenuShown(false);
    }));
    // Above the pill, ending at its right edge: the pill sits in the window's
    // right corner, so a centred list would run off the window.
    const QPoint topRight = mapToGlobal(rect().topRight());
    const int listWidth = TakeHistoryListView::kSize.width();
    // topRight() is the last pixel inside the pill, hence the + 1. With that pixel at x = 1000 and
    // a list 300 wide, the anchor starts at 701 and covers 701 to 1000, flush with the pill.
    m_popover->showAt(QRect(topRight.x() - listWidth + 1, topRight.y(), listWidth, height()),
                      PopoverFrame::Edge::Above);
}

QSize TakeHistoryButton::sizeHint() const
{
    const QFontMetrics fm(pillFont());
    const int icon = fontPoints(scaledFont(13));
    const int chevron = fontPoints(scaledFont(12));
    // From left to right: padding, icon, gap, text, gap, chevron, padding. With an icon of 13, a
    // text of 50 and a chevron of 12 this gives 20 + 13 + 6 + 50 + 6 + 12 = 107.
    const int w = kPadX * 2 + icon + kSpacing + fm.horizontalAdvance(text()) + kSpacing + chevron;
    const int h = kPadY * 2 + std::max(fm.height(), icon);
    return {w, h};
}

void TakeHistoryButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom is drawn in by one pixel more than the other sides, to leave room for the shadow.
    // In a height of 28 the pill runs from 0.5 to 26.5 and the shadow, one pixel lower, from 1.5
    // to 27.5.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(pill, 5, 5);
    // Painted before the pill, which covers all of it but the lower edge; the fill is translucent,
    // so the shadow also darkens it a little.
    p.fillPath(shape.translated(0, 1), QColor(0, 0, 0, int(255 * 0.3)));
    QColor fillColor = StudioLook::color(StudioColor::StudioAccent);
    fillColor.setAlphaF(isDown() ? 0.7 : 0.85);
    p.fillPath(shape, fillColor);

    const qreal dpr = devicePixelRatioF();
    const double icon = fontPoints(scaledFont(13));
    const double chevron = fontPoints(scaledFont(12));
    // x moves through the same terms that sizeHint() adds up.
    double x = pill.left() + kPadX;
    const double mid = pill.center().y();
    p.drawPixmap(QPointF(x, mid - icon / 2),
                 studioSymbol(QStringLiteral("clock.arrow.circlepath"), Qt::white, icon, dpr));
    x += icon + kSpacing;
    p.setFont(pillFont());
    p.setPen(Qt::white);
    const QFontMetricsF fm(p.font());
    const double textWidth = fm.horizontalAdvance(text());
    // The extra pixel leaves room for a text width that is not a whole number.
    p.drawText(QRectF(x, pill.top(), textWidth + 1, pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
    x += textWidth + kSpacing;
    p.drawPixmap(QPointF(x, mid - chevron / 2),
                 studioSymbol(QStringLiteral("chevron.down"), Qt::white, chevron, dpr));
}

} // namespace orvel
