#pragma once
// Grid rounding and bar arithmetic of the editor's rulers, canvas and
// transport. Pure functions of their arguments.
#include "editor/rulers/bar_boundary.h"
#include "model/time_signature_event.h"

#include <QList>

#include <cstdint>

namespace orvel {

// Bar length of a signature: max(1, ppq x 4 x numerator / denominator), the
// product formed before the division; saturating, a denominator below 1 read as 1.
int64_t barLengthTicks(const TimeSignatureEvent &signature, int64_t ppq);
// Beat length: max(1, ppq x 4 / denominator); the beat unit is the denominator.
int64_t beatLengthTicks(const TimeSignatureEvent &signature, int64_t ppq);

// Stable sort by tick; a single 4/4 at tick 0 when the list is empty.
QList<TimeSignatureEvent> sortedSignaturesOrDefault(const QList<TimeSignatureEvent> &signatures);

// The grid tick on or before `tick` for a grid of `gridTicks`, rounding toward
// zero (a negative tick moves up toward 0); unchanged for a grid below 1 tick.
int64_t floorTickToGrid(int64_t tick, int64_t gridTicks);

// The nearest grid tick, never negative; a half-way tick rounds up. A grid
// below 1 tick counts as 1.
int64_t snapTick(int64_t tick, int64_t gridTicks);

// Ticks in one beat at `tick`: the denominator of the last stored signature at
// or before it (searching the list as stored, which the edits keep sorted),
// else the first one's, else a quarter note.
int64_t ticksPerBeat(const QList<TimeSignatureEvent> &signatures, int64_t ppq, int64_t tick);

struct BarAndBeat
{
    int64_t bar = 1;  // from 1
    int64_t beat = 1; // from 1, in units of the signature's denominator
    friend bool operator==(const BarAndBeat &, const BarAndBeat &) = default;
};

// Bar and beat of a tick for the transport readout. Every signature's tick
// counts as a bar line; between two signatures only whole bars are counted.
BarAndBeat barAndBeat(const QList<TimeSignatureEvent> &signatures, int64_t ppq, int64_t tick);

// The bars from the one that ends at or after `from` to the first that starts
// more than a bar after `to`, at most maxBarBoundaries of them. A signature
// that falls inside a bar takes effect at the next bar line.
inline constexpr qsizetype maxBarBoundaries = 2001;
QList<BarBoundary> barBoundaries(const QList<TimeSignatureEvent> &signatures, int64_t ppq,
                                 int64_t from, int64_t to);

} // namespace orvel
