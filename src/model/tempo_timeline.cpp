/*
 * Turns a raw tempo map into a bounded, sorted timeline and sums its constant-tempo stretches to
 * find the seconds at a tick.
 */
#include "model/tempo_timeline.h"

#include <algorithm>
#include <cmath>

namespace orvel {

double TempoTimeline::sanitizedBpm(double bpm)
{
    if (!std::isfinite(bpm) || bpm <= 0)
        return 120.0;
    return std::clamp(bpm, 1.0, 1000.0);
}

TempoTimeline TempoTimeline::make(int64_t ppq, const QList<TempoEvent> &tempoMap)
{
    TempoTimeline timeline;
    timeline.events.reserve(tempoMap.size());
    for (const TempoEvent &event : tempoMap)
        timeline.events.append(TempoEvent{event.tick, sanitizedBpm(event.bpm)});
    std::stable_sort(timeline.events.begin(), timeline.events.end(),
                     [](const TempoEvent &a, const TempoEvent &b) { return a.tick < b.tick; });
    timeline.ticksPerQuarter = static_cast<double>(std::max<int64_t>(ppq, 1));
    return timeline;
}

double TempoTimeline::seconds(int64_t tick) const
{
    // The fields are public and can be set without make(), so the divisor is guarded again; a NaN
    // fails the comparison too and gives 1.
    const double q = ticksPerQuarter >= 1.0 ? ticksPerQuarter : 1.0;
    const double target = static_cast<double>(tick);
    if (events.isEmpty())
        return target * 60.0 / (q * 120.0);
    // Tick differences are taken in double: event ticks may be any int64.
    double elapsed = 0;
    double previous = 0;
    // The first event's tempo also covers the ticks before it.
    double bpm = sanitizedBpm(events.first().bpm);
    for (const TempoEvent &event : events) {
        // Relies on events sorted by tick. At 480 ticks per quarter with 120 bpm at 0 and 60 bpm
        // at 960, tick 1440 takes 1 s + 1 s.
        if (event.tick >= tick)
            break;
        const double at = static_cast<double>(event.tick);
        elapsed += (at - previous) * 60.0 / (q * bpm);
        previous = at;
        bpm = sanitizedBpm(event.bpm);
    }
    return elapsed + (target - previous) * 60.0 / (q * bpm);
}

} // namespace orvel
