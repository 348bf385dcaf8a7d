#pragma once

namespace orvel {

// The gains with which one take reaches the left and right of a stereo mix.
struct SideGains {
    float left = 0.0f;
    float right = 0.0f;
};

// The pan law of every stereo mix of takes: a mono take pans with equal
// power (centred, each side at the take's own level; hard panned, one side
// at sqrt(2) times it); of more channels each side is kept at full level
// until the pan turns it down. `pan` runs from -1 (left) to 1 (right).
SideGains sideGains(int channels, float volume, float pan);

} // namespace orvel
