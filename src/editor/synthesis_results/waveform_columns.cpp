/*
 * Samples the loudness of the audio once per canvas point and converts it to drawing heights. The
 * requested x range is first cut to whole points inside the canvas, then each point is mapped to
 * time through the axis and its level is read through the caller's function. A second pass smooths
 * and scales those levels, because the scale may depend on the loudest one and smoothing needs the
 * neighbours on both sides.
 */
#include "editor/synthesis_results/waveform_columns.h"

#include "base/checked_arithmetic.h"
#include "editor/notes/pitch_curve_sampler.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kLevelFloor = 0.000001;
constexpr double kMinSecondsPerColumn = 0.0005;
constexpr double kAmplitudeShare = 0.35;
constexpr double kMaxAmplitude = 240.0;
constexpr qsizetype kColumnSmoothingReach = 2;

// The bounds of 2^40 either way keep later sums such as x0 + maxSampledColumns far from the
// int64_t limits.
int64_t wholePoints(double x)
{
    return clampDoubleToInt64(x, -int64_t(1) << 40, int64_t(1) << 40, 0);
}

} // namespace

std::optional<WaveformColumns> waveformColumns(const WaveformLevels &levels, const CanvasTimeAxis &axis,
                                               double canvasWidth, double canvasHeight, double dirtyMinX,
                                               double dirtyMaxX)
{
    if (!levels.rms || !std::isfinite(levels.sampleRate) || !(levels.sampleRate > 0.0)
        || !std::isfinite(axis.neutrinoOffsetSec) || !std::isfinite(canvasHeight))
        return std::nullopt;
    const int64_t x0 = std::max<int64_t>(0, wholePoints(dirtyMinX));
    int64_t x1 = std::min(wholePoints(canvasWidth), wholePoints(dirtyMaxX));
    // Caps the work of one call; columns further right are left out of the result.
    x1 = std::min(x1, x0 + maxSampledColumns);
    if (x1 <= x0)
        return std::nullopt;
    const qsizetype n = static_cast<qsizetype>(x1 - x0);

    const double start = axis.neutrinoSecondsAtX(static_cast<double>(x0));
    const double end = axis.neutrinoSecondsAtX(static_cast<double>(x1));
    double perColumn = (end - start) / static_cast<double>(n);
    // A zero, negative or non-finite step would give the level function an empty or reversed span,
    // so the window is at least this wide.
    if (!std::isfinite(perColumn) || perColumn < kMinSecondsPerColumn)
        perColumn = kMinSecondsPerColumn;

    // One value more than the number of columns, so that the envelope also has a height at x1
    // itself.
    QList<double> values(n + 1);
    double loudest = 0.0;
    for (qsizetype i = 0; i <= n; ++i) {
        const double t = axis.neutrinoSecondsAtX(static_cast<double>(x0 + i));
        const double v = levels.rms(t, t + perColumn);
        // A non-finite level counts as silence; otherwise the averaging below would spread it to
        // its neighbours.
        values[i] = std::isfinite(v) ? v : 0.0;
        loudest = std::max(loudest, values[i]);
    }
    // The floor keeps the divisor above zero for silent audio. Without a usable maxRMS the scale
    // follows the sampled range, so the same column can get another height when a different range
    // is asked for.
    const double normaliser = levels.maxRMS > kLevelFloor ? levels.maxRMS : std::max(loudest, kLevelFloor);
    const double amplitude = std::min(canvasHeight * kAmplitudeShare, kMaxAmplitude);

    WaveformColumns columns;
    columns.x0 = static_cast<double>(x0);
    columns.mid = canvasHeight / 2.0;
    columns.halfHeights.resize(n + 1);
    for (qsizetype i = 0; i <= n; ++i) {
        // The window shrinks at the ends instead of padding with zeros: column 0 averages values 0
        // to 2 and divides by 3, an inner column divides by 5.
        const qsizetype lo = std::max<qsizetype>(0, i - kColumnSmoothingReach);
        const qsizetype hi = std::min<qsizetype>(n, i + kColumnSmoothingReach);
        double sum = 0.0;
        for (qsizetype j = lo; j <= hi; ++j)
            sum += values[j];
        const double mean = sum / static_cast<double>(hi - lo + 1);
        // On a canvas 400 high the amplitude is 140, so a mean at half the normaliser gives 70; at
        // a height of 800 the amplitude stops at 240 instead of 280.
        columns.halfHeights[i] = amplitude * std::min(mean / normaliser, 1.0);
    }
    return columns;
}

} // namespace orvel
