/*
 * Picks the deciding delta of a wheel turn and converts it to a distance in points to add to the
 * scroll position.
 */
#include "editor/arrangement/arrange_wheel.h"

#include <cmath>

namespace orvel {

namespace {

double scale(bool precise)
{
    return precise ? 1.0 : ArrangeWheel::kPointsPerLine;
}

} // namespace

std::optional<double> ArrangeWheel::laneScroll(double dx, double dy, bool precise)
{
    if (dx == 0.0 || std::fabs(dy) > std::fabs(dx))
        return std::nullopt;
    // Negated because content moving right means a smaller scroll position: 2 mouse lines give
    // -24.
    return -dx * scale(precise);
}

std::optional<double> ArrangeWheel::arrangeScroll(double dx, double dy, bool precise)
{
    double d = 0.0;
    if (dx == 0.0) {
        if (dy == 0.0)
            return std::nullopt;
        d = dy;
    } else {
        d = std::fabs(dy) <= std::fabs(dx) ? dx : dy;
    }
    return -d * scale(precise);
}

} // namespace orvel
