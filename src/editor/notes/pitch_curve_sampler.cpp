/*
 * Turns the frames of a pitch curve into lists of canvas points ready to be joined by lines. Each
 * column's x becomes a time, then a fractional frame position, then an interpolated frequency, and
 * finally a y at the middle of its pitch row. A column without a usable frequency ends the current
 * run, which is smoothed on its own, so smoothing never reaches across a gap.
 */
#include "editor/notes/pitch_curve_sampler.h"

#include "base/checked_arithmetic.h"

#include <cmath>

namespace orvel {

namespace {

constexpr int kSmoothingWindow = 7;
// The points on each side of the centre: 7 / 2 gives 3.
constexpr int kSmoothingReach = kSmoothingWindow / 2;
constexpr double kSamplerTopPitch = 127.0;

// The frequency at a fractional frame position, or none for a gap.
std::optional<double> frequencyAt(const QList<float> &frames, double position)
{
    if (!std::isfinite(position) || position < 0.0)
        return std::nullopt;
    // Positions too large for the integer type are held at its limit and then fail the size check
    // below.
    const int64_t index = clampDoubleToInt64(std::floor(position), 0, kInt64Max, 0);
    if (index >= frames.size())
        return std::nullopt;
    const double here = frames[index];
    if (!(here > 0.0))
        return std::nullopt;
    // Frames of 440 and 450 Hz at position 10.25 give 442.5 Hz. Before an unvoiced frame or at the
    // end of the curve the value is held, as interpolating toward 0 would draw a false drop.
    double hz = here;
    if (index + 1 < frames.size()) {
        const double next = frames[index + 1];
        if (next > 0.0)
            hz += (next - here) * (position - static_cast<double>(index));
    }
    return hz;
}

} // namespace

std::optional<double> sungPitch(double hz, int64_t transposeSemitones)
{
    if (!std::isfinite(hz) || hz <= 1.0)
        return std::nullopt;
    return 69.0 + 12.0 * std::log2(hz / 440.0) - static_cast<double>(transposeSemitones);
}

std::optional<double> sungRowTop(double hz, int64_t transposeSemitones, double noteHeight)
{
    const std::optional<double> pitch = sungPitch(hz, transposeSemitones);
    if (!pitch)
        return std::nullopt;
    // 440 Hz without transpose is pitch 69, so with rows 16 high the top is (127 - 69) * 16 = 928.
    return (kSamplerTopPitch - *pitch) * noteHeight;
}

void smoothCurveRun(QList<QPointF> &run)
{
    const qsizetype n = run.size();
    if (n < kSmoothingWindow)
        return;
    // The y values are copied because the loop below overwrites `run` while later averages still
    // need the original ones.
    QList<double> ys(n);
    for (qsizetype i = 0; i < n; ++i)
        ys[i] = run[i].y();
    // A running sum over the unsmoothed values keeps this one pass.
    double sum = 0.0;
    for (qsizetype i = 0; i < kSmoothingWindow; ++i)
        sum += ys[i];
    for (qsizetype i = kSmoothingReach; i < n - kSmoothingReach; ++i) {
        run[i].setY(sum / kSmoothingWindow);
        // `sum` covers three values on each side of `i`; here it moves on by one. After the last
        // smoothed point, `i` + 4 equals `n`, so there is no further value to take in.
        if (i + kSmoothingReach + 1 < n)
            sum += ys[i + kSmoothingReach + 1] - ys[i - kSmoothingReach];
    }
}

QList<QList<QPointF>> samplePitchCurve(const QList<float> &frequencies, double frameIntervalSec, double fromX,
                                       double toX, const CanvasTimeAxis &axis, int64_t transposeSemitones,
                                       double noteHeight)
{
    QList<QList<QPointF>> runs;
    if (!std::isfinite(frameIntervalSec) || !(frameIntervalSec > 0.0) || frequencies.isEmpty()
        || !std::isfinite(fromX) || !std::isfinite(toX) || !std::isfinite(axis.neutrinoOffsetSec))
        return runs;
    QList<QPointF> run;
    const auto closeRun = [&] {
        if (run.isEmpty())
            return;
        smoothCurveRun(run);
        runs.append(std::move(run));
        // A moved-from list is assigned afresh so that the next run starts out empty.
        run = {};
    };
    int columns = 0;
    // The column count also ends the loop where `x` is so large that adding 1 no longer changes
    // it.
    for (double x = fromX; x < toX && columns < maxSampledColumns; x += 1.0, ++columns) {
        const double position = axis.neutrinoSecondsAtX(x) / frameIntervalSec;
        const std::optional<double> hz = frequencyAt(frequencies, position);
        const std::optional<double> top = hz ? sungRowTop(*hz, transposeSemitones, noteHeight) : std::nullopt;
        if (!top) {
            closeRun();
            continue;
        }
        run.append(QPointF(x, *top + noteHeight / 2.0));
    }
    // A run that lasts up to `toX` meets no gap, so it has to be closed here.
    closeRun();
    return runs;
}

} // namespace orvel
