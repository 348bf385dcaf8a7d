/*
 * Converts between ticks and seconds over a list of tempo events and keeps a sorted copy of that
 * list so it is not sorted on each request. Callers get the sorted list first and hand it to the
 * two conversions, which walk it from the front and rely on ascending ticks. Both add up the
 * stretches between events with the same formula, so that one undoes the other up to rounding to
 * whole ticks.
 */
#include "editor/tempo_map_cache.h"

#include "base/checked_arithmetic.h"
#include "model/tempo_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvel {

namespace {

// Seconds that `ticks` last at a tempo, in the order of operations the ruler,
// the canvas and the AI channel have always agreed on.
double spanSeconds(double ticks, double bpm, double ppq)
{
    return ticks * 60.0 / (TempoTimeline::sanitizedBpm(bpm) * ppq);
}

int64_t spanTicks(double seconds, double bpm, double ppq)
{
    // Inverse of spanSeconds: 0.5 s at 120 bpm with ppq 480 gives 120 * 0.5 * 480 / 60 = 480
    // ticks.
    return saturatingDoubleToInt64(TempoTimeline::sanitizedBpm(bpm) * seconds * ppq / 60.0);
}

} // namespace

bool TempoMapCache::sameEvents(const QList<TempoEvent> &a, const QList<TempoEvent> &b)
{
    if (a.size() != b.size())
        return false;
    // Lists that share storage are equal, so an unchanged map is recognised without walking its
    // events.
    if (a.constData() == b.constData())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Bit-level bpm comparison: a NaN tempo equals itself, and -0 differs from 0
        // only in a way that does not matter for sorting.
        if (a[i].tick != b[i].tick || std::memcmp(&a[i].bpm, &b[i].bpm, sizeof(double)) != 0)
            return false;
    }
    return true;
}

const QList<TempoEvent> &TempoMapCache::sorted(const QList<TempoEvent> &tempoMap)
{
    if (m_valid && sameEvents(m_source, tempoMap))
        return m_sorted;
    // The source is kept in the caller's order because that is what the next call compares. The
    // returned reference shows new content once a different map is passed in.
    m_source = tempoMap;
    m_sorted = tempoMap;
    // Stability matters for events on the same tick: they keep their given order, and the last one
    // sets the tempo from there on.
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const TempoEvent &a, const TempoEvent &b) { return a.tick < b.tick; });
    m_valid = true;
    return m_sorted;
}

double TempoMapCache::secondsAtTick(int64_t tick, const QList<TempoEvent> &sortedMap, int64_t ppq)
{
    if (ppq < 1)
        return 0.0;
    const double q = static_cast<double>(ppq);
    // Without events the tempo is 120 bpm, that is half a second per quarter note.
    if (sortedMap.isEmpty())
        return static_cast<double>(tick) * 0.5 / q;
    // The first event's tempo also covers the stretch from tick 0 up to that event.
    double bpm = sortedMap.front().bpm;
    int64_t previous = 0;
    double elapsed = 0.0;
    for (const TempoEvent &event : sortedMap) {
        if (event.tick >= tick)
            break;
        // With 120 bpm at tick 0, 60 bpm at 480 and ppq 480, tick 960 adds 0, then 0.5 s, and the
        // tail below adds 1.0 s, giving 1.5 s. Subtracting as doubles avoids integer overflow.
        elapsed += spanSeconds(static_cast<double>(event.tick) - static_cast<double>(previous), bpm, q);
        bpm = event.bpm;
        previous = event.tick;
    }
    return elapsed + spanSeconds(static_cast<double>(tick) - static_cast<double>(previous), bpm, q);
}

int64_t TempoMapCache::tickAtSeconds(double seconds, const QList<TempoEvent> &sortedMap, int64_t ppq)
{
    if (ppq < 1 || std::isnan(seconds) || seconds < 0.0)
        return 0;
    const double q = static_cast<double>(ppq);
    if (sortedMap.isEmpty())
        return saturatingDoubleToInt64(2.0 * seconds * q);
    double bpm = sortedMap.front().bpm;
    int64_t previous = 0;
    double elapsed = 0.0; // seconds at `previous`
    for (const TempoEvent &event : sortedMap) {
        const double end =
            elapsed + spanSeconds(static_cast<double>(event.tick) - static_cast<double>(previous), bpm, q);
        // A time exactly on a tempo change is still resolved with the earlier tempo. In the
        // example above, 1.5 s lies past the last event's 0.5 s, so the line after the loop
        // returns 480 + 480 = 960.
        if (seconds <= end)
            return saturatingAdd(previous, spanTicks(seconds - elapsed, bpm, q));
        elapsed = end;
        previous = event.tick;
        bpm = event.bpm;
    }
    return saturatingAdd(previous, spanTicks(seconds - elapsed, bpm, q));
}

} // namespace orvel
