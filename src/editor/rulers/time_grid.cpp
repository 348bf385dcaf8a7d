/*
 * Turns ticks into grid positions, beats and bars under changing time signatures, in integer
 * arithmetic that saturates where sums or products could overflow. barAndBeat and barBoundaries
 * both work on a sorted copy of the signatures and take their lengths from barLengthTicks. They
 * treat a change inside a bar differently: the readout restarts its count at the change, while the
 * boundaries hold the old length until the next bar line.
 */
#include "editor/rulers/time_grid.h"

#include "base/checked_arithmetic.h"

#include <algorithm>

namespace orvel {

int64_t barLengthTicks(const TimeSignatureEvent &signature, int64_t ppq)
{
    const int64_t product = saturatingMul(saturatingMul(ppq, 4), signature.numerator);
    // Callers divide by this length and step by it, so it may not reach 0. At ppq 480, 6/8 gives
    // 11520 / 8 = 1440.
    return std::max<int64_t>(1, product / std::max<int64_t>(signature.denominator, 1));
}

int64_t beatLengthTicks(const TimeSignatureEvent &signature, int64_t ppq)
{
    return std::max<int64_t>(1, saturatingMul(ppq, 4) / std::max<int64_t>(signature.denominator, 1));
}

QList<TimeSignatureEvent> sortedSignaturesOrDefault(const QList<TimeSignatureEvent> &signatures)
{
    if (signatures.isEmpty())
        return {TimeSignatureEvent{0, 4, 4}};
    QList<TimeSignatureEvent> sorted = signatures;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TimeSignatureEvent &a, const TimeSignatureEvent &b) {
                         return a.tick < b.tick;
                     });
    return sorted;
}

int64_t floorTickToGrid(int64_t tick, int64_t gridTicks)
{
    if (gridTicks < 1)
        return tick;
    // Integer division drops the remainder: 250 on a grid of 120 gives 240, and -50 gives 0.
    return (tick / gridTicks) * gridTicks;
}

int64_t snapTick(int64_t tick, int64_t gridTicks)
{
    const int64_t q = std::max<int64_t>(gridTicks, 1);
    const int64_t t = std::max<int64_t>(tick, 0);
    // Adding half a step before dividing rounds to the nearest: on a grid of 120, 179 gives 120
    // and 180 gives 240.
    return saturatingMul(saturatingAdd(t, q / 2) / q, q);
}

int64_t ticksPerBeat(const QList<TimeSignatureEvent> &signatures, int64_t ppq, int64_t tick)
{
    const int64_t t = std::max<int64_t>(tick, 0);
    int64_t denominator = 4;
    if (!signatures.isEmpty()) {
        denominator = signatures.front().denominator;
        // Searched from the back, so the last stored of several signatures at one tick wins.
        for (auto it = signatures.crbegin(); it != signatures.crend(); ++it) {
            if (it->tick <= t) {
                denominator = it->denominator;
                break;
            }
        }
    }
    return beatLengthTicks(TimeSignatureEvent{0, 4, denominator}, ppq);
}

BarAndBeat barAndBeat(const QList<TimeSignatureEvent> &signatures, int64_t ppq, int64_t tick)
{
    const QList<TimeSignatureEvent> sorted = sortedSignaturesOrDefault(signatures);
    const int64_t t = std::max<int64_t>(tick, 0);
    int64_t bar = 1;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const int64_t start = sorted[i].tick;
        const int64_t barLength = barLengthTicks(sorted[i], ppq);
        // The tick lies beyond this signature's stretch, so its whole bars are added and the next
        // one is tried.
        if (i + 1 < sorted.size() && t >= sorted[i + 1].tick) {
            bar = saturatingAdd(bar, std::max<int64_t>(0, saturatingSub(sorted[i + 1].tick, start))
                                         / barLength);
            continue;
        }
        // A tick before the first signature is held at 0 here and reads as bar 1, beat 1.
        const int64_t into = std::max<int64_t>(0, saturatingSub(t, start));
        const int64_t bars = into / barLength;
        // With 4/4 at 0, 3/4 at 3840 and ppq 480, tick 5760 has 2 bars behind the change, then
        // 1920 ticks: one bar of 1440 and 480 over, so bar 4, beat 2.
        const int64_t beat = (into - bars * barLength) / beatLengthTicks(sorted[i], ppq) + 1;
        return {saturatingAdd(bar, bars), beat};
    }
    return {bar, 1}; // not reached: the last signature always returns
}

namespace {

// How many bars of length `length` from `start` lie wholly before `bound`
// (their start below it); 0 when start is already at or past it.
int64_t barsBefore(int64_t start, int64_t length, int64_t bound)
{
    if (bound <= start)
        return 0;
    const int64_t span = saturatingSub(bound, start);
    // Rounded up: bars of 1920 from 0 have 3 starts below 5000.
    return span / length + (span % length != 0 ? 1 : 0);
}

} // namespace

QList<BarBoundary> barBoundaries(const QList<TimeSignatureEvent> &signatures, int64_t ppq,
                                 int64_t from, int64_t to)
{
    const QList<TimeSignatureEvent> sorted = sortedSignaturesOrDefault(signatures);
    QList<BarBoundary> result;
    int64_t bar = 0;
    int64_t start = 0;
    qsizetype i = 0;
    for (;;) {
        if (start > saturatingAdd(to, barLengthTicks(sorted[i], ppq)))
            break;
        // Runs before the length is taken, so a bar starting on a change already has the new
        // length.
        while (i + 1 < sorted.size() && sorted[i + 1].tick <= start)
            ++i;
        const int64_t length = barLengthTicks(sorted[i], ppq);
        // Bars wholly before `from` under the same signature are skipped in one
        // step, so a far-off range does not walk every bar from tick 0.
        const int64_t nextChange = i + 1 < sorted.size() ? sorted[i + 1].tick : kInt64Max;
        // The skip stops a bar short of `from`, since the bar ending there is still wanted, and at
        // the next change, where the length may differ.
        const int64_t skipBound = std::min({saturatingSub(from, length), nextChange,
                                            saturatingAdd(saturatingAdd(to, length), 1)});
        const int64_t skipped = barsBefore(start, length, skipBound);
        if (skipped > 1) {
            // One bar fewer than counted keeps the start below the bound. With bars of 1920 and
            // `from` 10000, the bound is 8080 and 5 starts lie below it: 4 are skipped, to 7680.
            bar = saturatingAdd(bar, skipped - 1);
            start = saturatingAdd(start, saturatingMul(skipped - 1, length));
            continue;
        }
        if (saturatingAdd(start, length) >= from)
            result.append(BarBoundary{bar, start, length, sorted[i]});
        // A saturated start can no longer advance, so the loop would not end by itself.
        if (result.size() >= maxBarBoundaries || start == kInt64Max)
            break;
        bar = saturatingAdd(bar, 1);
        start = saturatingAdd(start, length);
    }
    return result;
}

} // namespace orvel
