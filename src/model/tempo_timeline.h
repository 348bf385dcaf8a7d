#pragma once
#include "model/tempo_event.h"

#include <QList>

#include <cstdint>

namespace orvel {

// The tempo map made safe to compute with: sorted by tick (equal ticks keep
// their map order), every bpm finite and in 1...1000, ticks per quarter >= 1.
struct TempoTimeline {
    QList<TempoEvent> events;
    double ticksPerQuarter = 480.0;

    // Non-finite or non-positive bpm becomes 120, others are clamped to
    // 1...1000; ticks per quarter is max(ppq, 1). The map is not changed.
    static TempoTimeline make(int64_t ppq, const QList<TempoEvent> &tempoMap);

    // Seconds from tick 0 to `tick` under this timeline.
    double seconds(int64_t tick) const;

    static double sanitizedBpm(double bpm);
};

// Free-function spelling used across the program.
inline TempoTimeline makeTempoTimeline(int64_t ppq, const QList<TempoEvent> &tempoMap)
{
    return TempoTimeline::make(ppq, tempoMap);
}

} // namespace orvel
