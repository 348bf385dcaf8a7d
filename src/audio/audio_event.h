#pragma once

#include <cstdint>

namespace orvel {

// One note event of a score playback, in seconds after playback starts: what
// the render thread sends, with nothing of the song behind it.
struct AudioEvent {
    double time = 0.0;
    int32_t slot = 0;
    uint8_t pitch = 0;
    uint8_t velocity = 0; // 0 for a note-off
    bool isNoteOn = false;
    friend bool operator==(const AudioEvent &, const AudioEvent &) = default;
};

} // namespace orvel
