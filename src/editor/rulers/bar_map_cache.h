#pragma once

#include "editor/rulers/time_grid.h"
#include "model/time_signature_event.h"

#include <QList>

#include <cstdint>

namespace orvel {

// The song's time signatures sorted by tick, with the number of the bar each
// one starts, kept between calls: the transport shows the bar and beat at the
// playhead on every redraw, and a song can change its signature a thousand
// times. Keyed by the stored list and ppq, as TempoMapCache is keyed.
class BarMapCache
{
public:
    // barAndBeat (time_grid.h) of the same arguments, found by a search
    // among the signatures rather than a walk over all before the tick.
    BarAndBeat barAndBeat(const QList<TimeSignatureEvent> &signatures, int64_t ppq, int64_t tick);

private:
    void rebuild(const QList<TimeSignatureEvent> &signatures, int64_t ppq);

    QList<TimeSignatureEvent> m_source;
    int64_t m_ppq = 0;
    bool m_valid = false;
    QList<TimeSignatureEvent> m_sorted;
    // The bar number at each sorted signature, counted as barAndBeat counts.
    QList<int64_t> m_firstBars;
};

} // namespace orvel
