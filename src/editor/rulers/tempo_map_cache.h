#pragma once

#include "model/tempo_event.h"

#include <QList>

#include <cstdint>

namespace orvel {

// The song's tempo map sorted by tick, kept between calls because the canvas
// converts ticks and seconds on every frame and mouse move. The cache is keyed
// by the stored list itself: an unchanged, implicitly shared list is
// recognised in O(1), and any difference at all (an event moved by one tick, a
// bpm changed by a millionth, two events swapped) sorts again, so a stale map
// is never served.
class TempoMapCache
{
public:
    // Stable sort by tick of `tempoMap`; events at equal ticks keep their order.
    const QList<TempoEvent> &sorted(const QList<TempoEvent> &tempoMap);

    // secondsAtTick over the sorted `tempoMap`, to the last bit, found by a
    // search among the seconds at each event (kept with the sorted map)
    // rather than a walk over every event before the tick: the transport
    // reads the time at the playhead on every redraw.
    double seconds(int64_t tick, const QList<TempoEvent> &tempoMap, int64_t ppq);

    // Seconds at a tick over a sorted map. The first event's tempo also governs
    // the ticks before it; an empty map plays 120 quarter notes per minute.
    // 0 when ppq < 1. A tempo that is not finite or not above 0 counts as 120,
    // others are held to 1...1000, as everywhere else a song is timed.
    static double secondsAtTick(int64_t tick, const QList<TempoEvent> &sortedMap, int64_t ppq);

    // The inverse: whole ticks at a time in seconds. 0 when ppq < 1 and for a
    // negative time or one that is not a number.
    static int64_t tickAtSeconds(double seconds, const QList<TempoEvent> &sortedMap, int64_t ppq);

private:
    static bool sameEvents(const QList<TempoEvent> &a, const QList<TempoEvent> &b);

    QList<TempoEvent> m_source;
    QList<TempoEvent> m_sorted;
    bool m_valid = false;
    // Seconds at each sorted event, as secondsAtTick sums them, for m_elapsedPpq.
    QList<double> m_elapsed;
    int64_t m_elapsedPpq = 0;
};

} // namespace orvel
