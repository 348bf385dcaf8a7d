#pragma once

#include "model/tempo_event.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

class PianoRollViewModel;

// The three values of the toolbar's position readout at the playhead.
struct TransportReadoutTexts
{
    QString position; // bar.beat, "12.3"
    QString time;     // m:ss.s, "1:05.0"
    QString tempo;    // "♩=120"

    static TransportReadoutTexts at(PianoRollViewModel &model);

    // Seconds rounded to tenths before minutes are split off, so 59.96 s
    // reads 1:00.0 rather than 0:60.0. Negative or not a number reads 0.
    static QString timeText(double seconds);
    // The last tempo at or before the tick in a map sorted by tick, else the
    // earliest; 120 without tempo events. The fraction is dropped.
    static QString tempoText(const QList<TempoEvent> &sortedTempoMap, int64_t tick);
};

} // namespace orvel
