/*
 * Keeps a logical content size and maps it onto the ranges of two scroll bars, whose values are
 * the origin. A new content size or a resize recomputes the ranges in updateScrollBars(), and any
 * movement of a bar arrives in scrollContentsBy(), which announces the origin and shifts the
 * viewport. The four zoom buttons change nothing here: they emit zoomRequested() and leave the
 * zooming to whoever listens.
 */
#include "editor/ui/canvas/zoom_scroll_view.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "editor/ui/toolbar/zoom_button.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>
#include <limits>

namespace orvel {

namespace {

// The title is the key given to AppLanguage for translation, not the text shown as it stands.
struct ButtonSpec
{
    const char *symbol;
    const char *title;
};

// In the order of ZoomScrollView::Zoom.
constexpr std::array<ButtonSpec, 4> kButtons{{
    {"minus.magnifyingglass", "横ズームアウト"},
    {"plus.magnifyingglass", "横ズームイン"},
    {"minus.magnifyingglass", "縦ズームアウト"},
    {"plus.magnifyingglass", "縦ズームイン"},
}};

// Rounds to the nearest whole number and holds it between 0 and the largest int, so a huge content
// length cannot overflow the conversion. Content of 500 in a view of 800 gives -300, which becomes
// 0: nothing to scroll.
int wholePoints(double value)
{
    return static_cast<int>(clampDoubleToInt64(std::round(value), 0, std::numeric_limits<int>::max(), 0));
}

} // namespace

ZoomScrollView::ZoomScrollView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto *button = new ZoomButton(QString::fromLatin1(kButtons[i].symbol));
        // The index doubles as the enum value, so the table, the button array and Zoom must keep
        // one order.
        const Zoom zoom = static_cast<Zoom>(i);
        connect(button, &QAbstractButton::clicked, this, [this, zoom] { Q_EMIT zoomRequested(zoom); });
        m_buttons[i] = button;
    }
    // A scroll-bar widget goes right after its bar, before the ones added
    // earlier: adding "in" first leaves "out" next to the bar.
    addScrollBarWidget(m_buttons[static_cast<std::size_t>(Zoom::HorizontalIn)], Qt::AlignRight);
    addScrollBarWidget(m_buttons[static_cast<std::size_t>(Zoom::HorizontalOut)], Qt::AlignRight);
    addScrollBarWidget(m_buttons[static_cast<std::size_t>(Zoom::VerticalIn)], Qt::AlignBottom);
    addScrollBarWidget(m_buttons[static_cast<std::size_t>(Zoom::VerticalOut)], Qt::AlignBottom);
    retitleButtons();
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &ZoomScrollView::retitleButtons);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
}

ZoomScrollView::~ZoomScrollView() = default;

void ZoomScrollView::retitleButtons()
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const QString title = AppLanguage::shared().localized(QString::fromUtf8(kButtons[i].title));
        m_buttons[i]->setToolTip(title);
        m_buttons[i]->setAccessibleName(title);
    }
}

QAbstractButton *ZoomScrollView::zoomButton(Zoom zoom) const
{
    return m_buttons[static_cast<std::size_t>(zoom)];
}

void ZoomScrollView::setContentSize(QSizeF size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    updateScrollBars();
}

QPointF ZoomScrollView::origin() const
{
    return {static_cast<double>(horizontalScrollBar()->value()), static_cast<double>(verticalScrollBar()->value())};
}

QSizeF ZoomScrollView::visibleSize() const
{
    return QSizeF(viewport()->size());
}

// The lower bound comes from wholePoints(), the upper one from the scroll bar, which clamps to its
// range.
void ZoomScrollView::scrollTo(QPointF target)
{
    horizontalScrollBar()->setValue(wholePoints(target.x()));
    verticalScrollBar()->setValue(wholePoints(target.y()));
}

// A content width of 5000.4 in a view 800 wide gives a range of 0 to 4201 (5001 - 800) and a page
// step of 720. Rounding the content up keeps its last fraction reachable. If the range shrinks
// below the current value, the bar moves back and that reaches scrollContentsBy() like any other
// scroll.
void ZoomScrollView::updateScrollBars()
{
    const QSize visible = viewport()->size();
    QScrollBar *horizontal = horizontalScrollBar();
    QScrollBar *vertical = verticalScrollBar();
    horizontal->setPageStep(std::max(1, wholePoints(kPageShare * visible.width())));
    vertical->setPageStep(std::max(1, visible.height()));
    horizontal->setRange(0, wholePoints(std::ceil(m_contentSize.width()) - visible.width()));
    vertical->setRange(0, wholePoints(std::ceil(m_contentSize.height()) - visible.height()));
}

void ZoomScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Done before the signal, so listeners find ranges and origin that already fit the new size.
    updateScrollBars();
    Q_EMIT visibleSizeChanged(visibleSize());
}

// The bars already hold the new values when Qt calls this. The origin is announced before the
// pixels move, so listeners can update before the exposed strip is painted.
void ZoomScrollView::scrollContentsBy(int dx, int dy)
{
    Q_EMIT originChanged(origin());
    viewport()->scroll(dx, dy);
}

} // namespace orvel
