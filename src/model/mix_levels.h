#pragma once

namespace orvel {

// How a track's stored volume and pan become the numbers a mix is made with.
// Every mix of sung takes (the mixdown of a multi-track synthesis, the remix
// after a change of the track mix) goes through these, so a broken value is
// read the same way everywhere: a volume that is not a finite number is
// silence, never the loudest setting, and a pan that is not a finite number
// is the centre, as it is for a take that was given no pan at all.
struct MixLevels {
    static constexpr float kMaximumTrackVolume = 1.5f;

    // A linear gain as given (the mixer does not limit it); 0 when the value
    // is NaN or infinite.
    static float volume(double linear);

    // A track's volume as it enters a mix: volume() held to 0...1.5.
    static float trackVolume(double volume);

    // -1 (left) ... 1 (right); 0 when the value is NaN or infinite.
    static float pan(double pan);
};

} // namespace orvel
