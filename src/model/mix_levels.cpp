#include "model/mix_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel {

float MixLevels::volume(double linear)
{
    if (!std::isfinite(linear))
        return 0.0f;
    // A double beyond the float range has no float value to become.
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(linear, -largest, largest));
}

float MixLevels::trackVolume(double volume)
{
    return std::clamp(MixLevels::volume(volume), 0.0f, kMaximumTrackVolume);
}

float MixLevels::pan(double pan)
{
    return std::isfinite(pan) ? static_cast<float>(std::clamp(pan, -1.0, 1.0)) : 0.0f;
}

} // namespace orvel
