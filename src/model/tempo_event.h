#pragma once
#include <cstdint>

namespace orvel {

// A tempo change: from `tick` on, `bpm` quarter notes per minute.
struct TempoEvent {
    int64_t tick = 0;
    double bpm = 120.0;

    // Field by field; a NaN tempo equals nothing, itself included.
    friend bool operator==(const TempoEvent &, const TempoEvent &) = default;
};

} // namespace orvel
