#pragma once

#include "model/phoneme.h"

#include <QList>

#include <cstdint>
#include <functional>

namespace orvel {

// The phoneme timing of the last synthesis, as the host hands it to the
// timing commands.
struct McpTiming {
    QList<Phoneme> phonemes;
    // Audio seconds minus this give score seconds.
    double offsetSec = 0.0;
    // The tick at a time in score seconds (no offset applied). Reads the
    // editing model when called, on the main thread.
    std::function<int64_t(double scoreSeconds)> tick;
};

} // namespace orvel
