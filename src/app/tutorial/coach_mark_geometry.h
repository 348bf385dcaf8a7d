#pragma once

#include "app/tutorial/coach_step.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

namespace orvel {

// Where the tutorial's overlay puts its marks: which target counts, the
// opening around it, the bubble and the arrow. Pure functions, in the
// overlay's own coordinates (y down).
namespace CoachMarkGeometry {

// The bubble's size when nothing better is known; its real height follows
// its text and the font metrics, so the overlay passes the measured size.
inline constexpr double kBubbleWidth = 380;
inline constexpr double kBubbleHeight = 200;
// How far the opening reaches past the target on every side.
inline constexpr double kHoleInset = 10;
// How far the arrow's tip swings forward at the top of its bounce.
inline constexpr double kBounceReach = 6;

// A target counts only when it is more than 1 wide and high and at least half
// of it, in each direction, lies inside the overlay.
std::optional<QRectF> visibleTarget(const std::optional<QRectF> &raw, const QSizeF &overlay);

QRectF hole(const QRectF &target);
// The opening as drawn in an overlay of that size: kept inside it, with room
// for its ring, so a control at the window's edge is not ringed on three
// sides only.
QRectF hole(const QRectF &target, const QSizeF &overlay);

struct Placement {
    CoachStep::BubbleSide side;
    QPointF bubbleCentre;
    QPointF arrowStart;
    QPointF arrowEnd;
};

// The side falls back once (below to above, leading to trailing and back)
// without testing the fallback's own room; the centre is clamped so a bubble
// of `bubble`'s size keeps 18 from the edges, the right and bottom ones
// first. The room a side needs, the gap of 24 to the target and the arrow's
// start on the facing edge all follow `bubble`.
Placement placement(const QRectF &target, const QSizeF &overlay, CoachStep::BubbleSide preferred,
                    const QSizeF &bubble = QSizeF(kBubbleWidth, kBubbleHeight));

// The arrow's tip, `bounce` (0…1) of its reach past `to` along the arrow.
QPointF arrowTip(const QPointF &from, const QPointF &to, double bounce);

// The head's three corners on the circle of diameter `size` around `centre`:
// the point at `angle` and the two back corners 0.85π either side of it.
std::array<QPointF, 3> arrowHeadCorners(const QPointF &centre, double angle, double size);

} // namespace CoachMarkGeometry

} // namespace orvel
