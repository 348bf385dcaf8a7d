/*
 * Gives the left and right gains of a take by one of two laws, chosen by its channel count.
 */
#include "audio/side_gains.h"

#include <algorithm>
#include <cmath>

namespace orvel {

SideGains sideGains(int channels, float volume, float pan)
{
    if (channels == 1) {
        // A pan of -1 to 1 becomes an angle of 0 to pi/2, so 0 gives pi/4 and both gains equal
        // `volume`.
        const double angle = (static_cast<double>(pan) + 1.0) * M_PI / 4.0;
        return {static_cast<float>(volume * M_SQRT2 * std::cos(angle)),
                static_cast<float>(volume * M_SQRT2 * std::sin(angle))};
    }
    return {volume * std::min(1.0f - pan, 1.0f), volume * std::min(1.0f + pan, 1.0f)};
}

} // namespace orvel
