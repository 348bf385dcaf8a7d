#pragma once
#include <cstdint>

namespace orvel {

// A tempo change: from `tick` on, `bpm` quarter notes per minute.
struct TempoEvent {
    int64_t tick = 0;
    double bpm = 120.0;
};

} // namespace orvel
