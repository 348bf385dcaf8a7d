#pragma once

#include "model/pitch_curve.h"

#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

// The pitch curves of the last synthesis, as the host hands them to the
// pitch commands.
struct McpPitch {
    PitchCurve edited;   // as the user and the AI have edited it
    PitchCurve original; // as synthesised
    // The track whose synthesis made the curves.
    std::optional<QUuid> trackID;
    // Applied at synthesis: the curves include it, the notes do not.
    int64_t transposeSemitones = 0;
    // Seconds on the curves' time axis at a tick (the lead-in included). It
    // reads the editing model when called, on the main thread.
    std::function<double(int64_t tick)> seconds;
};

} // namespace orvel
