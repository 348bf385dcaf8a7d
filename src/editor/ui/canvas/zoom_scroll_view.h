#pragma once

#include <QAbstractScrollArea>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

class QAbstractButton;

namespace orvel {

class ZoomButton;

// A scroll area over a logical content size, with two zoom buttons right of
// the horizontal scroll bar (out, in) and two below the vertical one (out
// above in). The content may be far wider than a widget can be: the viewport
// only ever shows the visible part and the scroll bars carry the origin.
// Scrolls jump, never animate; scrolling moves what the viewport already
// shows and repaints only what it exposes. The horizontal bar's page step is
// 90 % of the visible width, its line step 24 points.
class ZoomScrollView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Zoom { HorizontalOut = 0, HorizontalIn = 1, VerticalOut = 2, VerticalIn = 3 };
    Q_ENUM(Zoom)

    explicit ZoomScrollView(QWidget *parent = nullptr);
    ~ZoomScrollView() override;

    QAbstractButton *zoomButton(Zoom zoom) const;

    QSizeF contentSize() const { return m_contentSize; }
    // Sets the scroll ranges; an origin beyond the new content moves back.
    void setContentSize(QSizeF size);

    // The content point at the viewport's top-left corner (whole points).
    QPointF origin() const;
    QSizeF visibleSize() const;
    QRectF visibleRect() const { return {origin(), visibleSize()}; }
    // Scrolls at once to `origin`, held inside 0 ... content − visible size.
    void scrollTo(QPointF origin);

    static constexpr double kPageShare = 0.9;
    static constexpr int kLineStep = 24;

Q_SIGNALS:
    void zoomRequested(orvel::ZoomScrollView::Zoom zoom);
    void originChanged(QPointF origin);
    void visibleSizeChanged(QSizeF size);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    void retitleButtons();

    QSizeF m_contentSize;
    std::array<ZoomButton *, 4> m_buttons{};
};

} // namespace orvel
