#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

namespace orvel {

// The arrangement scroll bar's track, knob and hit band, and what a press
// or a knob drag asks for. The right 40 points hold the two zoom buttons.
class ArrangeScrollBarGeometry
{
public:
    static constexpr double kButtonWidth = 20.0;
    static constexpr double kMinimumKnob = 24.0;
    static constexpr double kPageShare = 0.9;
    static constexpr double kZoomInFactor = 1.5;
    static constexpr double kZoomOutFactor = 2.0 / 3.0;

    // `viewportWidth` is the model's (0 or less when unknown: the bar's
    // own width stands in).
    ArrangeScrollBarGeometry(double width, double height, double viewportWidth,
                             double contentWidth, double scrollX);

    QRectF track() const;
    double viewport() const { return m_viewport; }
    double range() const;
    bool hasKnob() const { return m_content > 0.0 && range() > 0.5; }
    // The knob; the whole track when there is nothing to scroll.
    QRectF knob() const;
    QRectF zoomOutButton() const;
    QRectF zoomInButton() const;

    struct Press
    {
        std::optional<double> grabOffset; // a press on the knob
        std::optional<double> page;       // a press beside it: the distance
    };
    Press press(QPointF point) const;
    // The scroll position a knob drag asks for.
    double dragged(double pointerX, double grabOffset) const;

private:
    double m_width;
    double m_height;
    double m_viewport;
    double m_content;
    double m_scroll;
};

} // namespace orvel
