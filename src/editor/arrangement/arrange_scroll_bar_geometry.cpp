/*
 * Converts between a scroll position and a knob on the track. knob() maps the position to a place,
 * dragged() maps a pointer back to a position over the same travel, and press() tells a grab from
 * a page step. A drag needs the grabOffset that press() returned.
 */
#include "editor/arrangement/arrange_scroll_bar_geometry.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kLeftMargin = 3.0;
constexpr double kVerticalMargin = 4.0;
constexpr double kRightReserve = 46.0; // both buttons and a 3-point margin

// A NaN or infinite fraction counts as the start.
double unitClamp(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

// A viewport width of 1 or less is replaced by the bar's own width.
ArrangeScrollBarGeometry::ArrangeScrollBarGeometry(double width, double height,
                                                   double viewportWidth, double contentWidth,
                                                   double scrollX)
    : m_width(width),
      m_height(height),
      m_viewport(viewportWidth > 1.0 ? viewportWidth : width),
      m_content(contentWidth),
      m_scroll(scrollX)
{
}

QRectF ArrangeScrollBarGeometry::track() const
{
    // In a bar 300 wide the track runs from 3 to 257, leaving 3 points before the buttons at 260.
    return {kLeftMargin, kVerticalMargin, std::max(0.0, m_width - kRightReserve),
            std::max(2.0, m_height - 2 * kVerticalMargin)};
}

double ArrangeScrollBarGeometry::range() const
{
    return std::max(0.0, m_content - m_viewport);
}

QRectF ArrangeScrollBarGeometry::knob() const
{
    const QRectF t = track();
    // Also keeps the divisions below from a zero content width or range.
    if (!hasKnob())
        return t;
    // With a track of 254, viewport 500 and content 2000, the knob is 63.5 wide; scrolled to 750
    // of 1500, it starts at 3 + 190.5 / 2 = 98.25.
    const double width = std::min(t.width(), std::max(kMinimumKnob, t.width() * m_viewport / m_content));
    const double fraction = unitClamp(m_scroll / range());
    return {t.left() + (t.width() - width) * fraction, t.top(), width, t.height()};
}

QRectF ArrangeScrollBarGeometry::zoomOutButton() const
{
    return {m_width - 2 * kButtonWidth, 0.0, kButtonWidth, m_height};
}

QRectF ArrangeScrollBarGeometry::zoomInButton() const
{
    return {m_width - kButtonWidth, 0.0, kButtonWidth, m_height};
}

ArrangeScrollBarGeometry::Press ArrangeScrollBarGeometry::press(QPointF point) const
{
    Press result;
    const QRectF band = track().adjusted(0, -kVerticalMargin, 0, kVerticalMargin);
    if (range() <= 0.5 || !band.contains(point))
        return result;
    const QRectF k = knob();
    // Only x decides, so a press in the margin above or below the knob still grabs it.
    if (k.contains(QPointF(point.x(), k.center().y()))) {
        result.grabOffset = point.x() - k.left();
    } else {
        const double distance = kPageShare * m_viewport;
        result.page = point.x() < k.left() ? -distance : distance;
    }
    return result;
}

double ArrangeScrollBarGeometry::dragged(double pointerX, double grabOffset) const
{
    const QRectF t = track();
    // Taking off grabOffset keeps the grabbed point under the pointer. The divisor is at least 1
    // for a knob that fills the track.
    const double fraction =
        unitClamp((pointerX - grabOffset - t.left()) / std::max(t.width() - knob().width(), 1.0));
    return fraction * range();
}

} // namespace orvel
