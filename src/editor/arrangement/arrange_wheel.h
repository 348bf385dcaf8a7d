#pragma once

#include <optional>

namespace orvel {

// How a wheel turn moves the track arrangement. Deltas are the platform's:
// points from a touchpad (precise) or wheel lines, positive when the content
// should move right or down. A line of a mouse wheel counts 12 points.
struct ArrangeWheel
{
    static constexpr double kPointsPerLine = 12.0;

    // A lane follows only a mainly horizontal turn (a tie counts as
    // horizontal): the distance to add to the scroll position, or none to
    // hand the turn on to the list that holds the lanes.
    static std::optional<double> laneScroll(double dx, double dy, bool precise);

    // The ruler and the scroll bar take every turn sideways; the larger
    // delta decides and a tie counts as horizontal. None when both are 0.
    static std::optional<double> arrangeScroll(double dx, double dy, bool precise);
};

} // namespace orvel
