#pragma once
#include "model/time_signature_event.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

// Where a tick lies in the bar grid.
struct BarPosition {
    int64_t bar = 1;          // counted from 1
    int64_t barStartTick = 0; // tick at which that bar starts
    int64_t ticksPerBeat = 480;

    friend bool operator==(const BarPosition &, const BarPosition &) = default;
};

// Maps ticks to bars under a list of time signatures. A signature change
// that falls inside a bar takes effect at the next bar line of the current
// signature. Safe for any int64 ppq and signature ticks: every walk advances
// strictly and no product overflows.
class BarRuler {
  public:
    // Each signature sanitised, then stably sorted by tick; an empty list
    // becomes 4/4 at tick 0; ppq becomes max(ppq, 1). The first signature
    // governs from tick 0 whatever its own tick.
    BarRuler(int64_t ppq, const QList<TimeSignatureEvent> &signatures);

    int64_t ppq() const { return m_ppq; }
    const QList<TimeSignatureEvent> &signatures() const { return m_signatures; }

    // A negative tick counts as 0.
    BarPosition locate(int64_t tick) const;
    // Any tick below 1 gives 1.
    int64_t barNumber(int64_t tick) const;
    // Localised "3小節目1.5拍" (bar and beat of the tick).
    QString positionLabel(int64_t tick) const;

    // Length of the first bar (the bar at tick 0).
    int64_t firstBarTicks() const;

    // Bar and beat lengths of one (sanitised) signature at this ppq, at least 1.
    static int64_t ticksPerBar(int64_t ppq, const TimeSignatureEvent &signature);
    static int64_t ticksPerBeat(int64_t ppq, const TimeSignatureEvent &signature);

    // "1" for 1.00, "1.5" for 1.50, "2.25" for 2.25.
    static QString beatText(double beat);

  private:
    int64_t m_ppq = 480;
    QList<TimeSignatureEvent> m_signatures;
};

} // namespace orvel
