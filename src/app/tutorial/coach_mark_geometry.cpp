/*
 * Turns a control's rectangle into the positions the tutorial overlay draws. visibleTarget screens
 * the raw rectangle, hole widens a target into the opening, and placement picks the bubble's side
 * and the arrow's two ends. arrowTip and arrowHeadCorners then work from plain points and angles,
 * so they can be evaluated for each animation frame without redoing the placement. No function
 * here keeps state.
 */
#include "app/tutorial/coach_mark_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvel::CoachMarkGeometry {

namespace {

constexpr double kGap = 24;
constexpr double kEdgeMargin = 18;
constexpr double kArrowClearance = 2;

} // namespace

std::optional<QRectF> visibleTarget(const std::optional<QRectF> &raw, const QSizeF &overlay)
{
    if (!raw || raw->width() <= 1 || raw->height() <= 1)
        return std::nullopt;
    const QRectF shown = raw->intersected(QRectF(QPointF(0, 0), overlay));
    if (shown.isEmpty())
        return std::nullopt;
    // A control 100 wide with 50 showing still counts; with 49 showing it does not.
    if (shown.width() < raw->width() / 2 || shown.height() < raw->height() / 2)
        return std::nullopt;
    // The uncut rectangle is returned, so later steps centre on the whole control and not on its
    // visible part.
    return raw;
}

QRectF hole(const QRectF &target)
{
    return target.adjusted(-kHoleInset, -kHoleInset, kHoleInset, kHoleInset);
}

QRectF hole(const QRectF &target, const QSizeF &overlay)
{
    // The ring is 2 wide and drawn on the opening's edge.
    constexpr double ringRoom = 2;
    // For a 40 × 30 target at (0, 0) in an 800 × 600 overlay, the opening would start at (-10,
    // -10); cutting it to this area leaves (2, 2) to (50, 40).
    const QRectF inside = QRectF(QPointF(0, 0), overlay).adjusted(ringRoom, ringRoom, -ringRoom, -ringRoom);
    const QRectF opening = hole(target).intersected(inside);
    // A target too far outside to leave any opening gets the uncut one instead of an empty
    // rectangle.
    return opening.isEmpty() ? hole(target) : opening;
}

Placement placement(const QRectF &t, const QSizeF &overlay, CoachStep::BubbleSide preferred,
                    const QSizeF &bubble)
{
    using Side = CoachStep::BubbleSide;
    const double w = overlay.width();
    const double h = overlay.height();
    const double halfWidth = bubble.width() / 2;
    const double halfHeight = bubble.height() / 2;
    const double across = kGap + bubble.height();     // 224 for 380 × 200
    const double sideways = kGap + bubble.width();    // 404

    Side side = preferred;
    // With the default bubble in an overlay 600 high, a target whose bottom is at 376 keeps the
    // bubble below (376 + 224 = 600); at 377 it goes above.
    switch (preferred) {
    case Side::below:
        side = t.bottom() + across <= h ? Side::below : Side::above;
        break;
    case Side::above:
        side = t.top() - across >= 0 ? Side::above : Side::below;
        break;
    case Side::leading:
        side = t.left() - sideways >= 0 ? Side::leading : Side::trailing;
        break;
    case Side::trailing:
        side = t.right() + sideways <= w ? Side::trailing : Side::leading;
        break;
    }

    // The upper bound is applied last, so a narrow overlay keeps the bubble's
    // right and bottom margins rather than its left and top ones.
    const double minX = halfWidth + kEdgeMargin;
    const double minY = halfHeight + kEdgeMargin;
    // With a bubble 380 wide in an overlay 300 wide, minX is 208 and the result is 300 - 208 = 92
    // for any x: the right edge sits at 282 and the left one runs out to -98.
    const auto clampX = [&](double x) { return std::min(w - minX, std::max(x, minX)); };
    const auto clampY = [&](double y) { return std::min(h - minY, std::max(y, minY)); };
    const double toBubble = kGap + halfHeight;        // 124
    const double toBubbleSide = kGap + halfWidth;     // 214

    Placement p{side, {}, {}, {}};
    switch (side) {
    case Side::below:
        p.bubbleCentre = {clampX(t.center().x()), clampY(t.bottom() + toBubble)};
        // The start follows the clamped bubble while the end stays on the target's centre, so the
        // arrow slants when clamping has moved the bubble sideways.
        p.arrowStart = {p.bubbleCentre.x(), p.bubbleCentre.y() - halfHeight};
        p.arrowEnd = {t.center().x(), t.bottom() + kArrowClearance};
        break;
    case Side::above:
        p.bubbleCentre = {clampX(t.center().x()), clampY(t.top() - toBubble)};
        p.arrowStart = {p.bubbleCentre.x(), p.bubbleCentre.y() + halfHeight};
        p.arrowEnd = {t.center().x(), t.top() - kArrowClearance};
        break;
    case Side::leading:
        p.bubbleCentre = {clampX(t.left() - toBubbleSide), clampY(t.center().y())};
        p.arrowStart = {p.bubbleCentre.x() + halfWidth, p.bubbleCentre.y()};
        p.arrowEnd = {t.left() - kArrowClearance, t.center().y()};
        break;
    case Side::trailing:
        p.bubbleCentre = {clampX(t.right() + toBubbleSide), clampY(t.center().y())};
        p.arrowStart = {p.bubbleCentre.x() - halfWidth, p.bubbleCentre.y()};
        p.arrowEnd = {t.right() + kArrowClearance, t.center().y()};
        break;
    }
    return p;
}

QPointF arrowTip(const QPointF &from, const QPointF &to, double bounce)
{
    const QPointF d = to - from;
    // The floor of 1 avoids dividing by zero when both points coincide; the result is then simply
    // `to`.
    const double length = std::max(std::hypot(d.x(), d.y()), 1.0);
    return to + d / length * (bounce * kBounceReach);
}

std::array<QPointF, 3> arrowHeadCorners(const QPointF &centre, double angle, double size)
{
    const double r = size / 2;
    // With size 20 and angle 0 the point lies at (10, 0) from the centre and the back corners at
    // about (-8.9, ±4.5).
    const double back = 0.85 * std::numbers::pi;
    const auto corner = [&](double a) {
        return centre + QPointF(r * std::cos(a), r * std::sin(a));
    };
    return {corner(angle), corner(angle + back), corner(angle - back)};
}

} // namespace orvel::CoachMarkGeometry
