#pragma once
#include <cstdint>

namespace orvel {

// A key signature from `tick` on: the number of sharps, negative for flats.
struct KeySignatureEvent {
    int64_t tick = 0;
    int64_t fifths = 0;

    friend bool operator==(const KeySignatureEvent &, const KeySignatureEvent &) = default;
};

} // namespace orvel
