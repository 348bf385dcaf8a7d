/*
 * Converts between ticks and seconds by adding up the stretches between tempo events, each timed
 * at the bpm of the event before it. sorted keeps the source list and its sorted copy, and seconds
 * adds a table of running sums for one ppq, built on first use. The static conversions use none of
 * this state and rely on the caller passing a map already in tick order. The reference sorted
 * returns is to the cached list itself, so a later call with different events changes what it
 * shows.
 */
#include "editor/rulers/tempo_map_cache.h"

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
    // 480 ticks at 120 bpm and 480 ppq: 28800 / 57600 = 0.5 s.
    return ticks * 60.0 / (TempoTimeline::sanitizedBpm(bpm) * ppq);
}

int64_t spanTicks(double seconds, double bpm, double ppq)
{
    return saturatingDoubleToInt64(TempoTimeline::sanitizedBpm(bpm) * seconds * ppq / 60.0);
}

} // namespace

bool TempoMapCache::sameEvents(const QList<TempoEvent> &a, const QList<TempoEvent> &b)
{
    if (a.size() != b.size())
        return false;
    // Equal pointers prove equal contents because m_source holds its own reference to the shared
    // buffer: a writer to the other list detaches first.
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
    m_source = tempoMap;
    m_sorted = tempoMap;
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const TempoEvent &a, const TempoEvent &b) { return a.tick < b.tick; });
    m_valid = true;
    // The sums belong to the previous events; an empty table makes seconds rebuild it.
    m_elapsed.clear();
    return m_sorted;
}

double TempoMapCache::seconds(int64_t tick, const QList<TempoEvent> &tempoMap, int64_t ppq)
{
    const QList<TempoEvent> &map = sorted(tempoMap);
    // Must come before the table, which reads the front event and divides by ppq.
    if (ppq < 1 || map.isEmpty())
        return secondsAtTick(tick, map, ppq);
    const double q = static_cast<double>(ppq);
    // The sums depend on ppq as well as on the events, so a change of either rebuilds them.
    if (m_elapsed.isEmpty() || m_elapsedPpq != ppq) {
        // The seconds walked up to each event, summed in the walk's order so
        // that every bit agrees with it.
        m_elapsed.resize(map.size());
        // The stretch from tick 0 to the first event is timed at that event's own bpm.
        double bpm = map.front().bpm;
        int64_t previous = 0;
        double elapsed = 0.0;
        for (qsizetype i = 0; i < map.size(); ++i) {
            elapsed += spanSeconds(static_cast<double>(map[i].tick) - static_cast<double>(previous), bpm, q);
            m_elapsed[i] = elapsed;
            bpm = map[i].bpm;
            previous = map[i].tick;
        }
        m_elapsedPpq = ppq;
    }
    // The walk takes every event before the tick: those are a prefix.
    const qsizetype passed = std::partition_point(map.cbegin(), map.cend(),
                                                  [tick](const TempoEvent &event) { return event.tick < tick; })
                             - map.cbegin();
    if (passed == 0)
        return spanSeconds(static_cast<double>(tick), map.front().bpm, q);
    // With 120 bpm at tick 0, 60 bpm at 960 and ppq 480, tick 1440 takes 1.0 s from the table plus
    // 480 ticks at 60 bpm, another 1.0 s: 2.0 s.
    const TempoEvent &last = map[passed - 1];
    return m_elapsed[passed - 1]
           + spanSeconds(static_cast<double>(tick) - static_cast<double>(last.tick), last.bpm, q);
}

double TempoMapCache::secondsAtTick(int64_t tick, const QList<TempoEvent> &sortedMap, int64_t ppq)
{
    if (ppq < 1)
        return 0.0;
    const double q = static_cast<double>(ppq);
    // Half a second per quarter note is 120 bpm.
    if (sortedMap.isEmpty())
        return static_cast<double>(tick) * 0.5 / q;
    double bpm = sortedMap.front().bpm;
    int64_t previous = 0;
    double elapsed = 0.0;
    for (const TempoEvent &event : sortedMap) {
        if (event.tick >= tick)
            break;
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
        // A time exactly on a tempo change is still resolved in the stretch that ends there.
        if (seconds <= end)
            return saturatingAdd(previous, spanTicks(seconds - elapsed, bpm, q));
        elapsed = end;
        previous = event.tick;
        bpm = event.bpm;
    }
    // Past the last event its tempo runs on. In the map of 120 bpm at 0 and 60 bpm at 960, 1.5 s
    // leaves 0.5 s after tick 960, which is 240 ticks at ppq 480: tick 1200.
    return saturatingAdd(previous, spanTicks(seconds - elapsed, bpm, q));
}

} // namespace orvel
