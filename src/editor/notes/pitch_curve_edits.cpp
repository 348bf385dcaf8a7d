/*
 * Edits the frequency frames of a pitch curve in place, for a brush stroke, a vibrato or a
 * constant pitch. Each tool works on an inclusive span of frames and returns without touching the
 * curve when the span does not fit it. `frequency` turns note numbers into the Hz values stored in
 * the frames, and the brush calls it for each frame it paints.
 */
#include "editor/notes/pitch_curve_edits.h"

#include "base/checked_arithmetic.h"
#include "base/sine_swing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvel {

namespace {

// Counts as a fraction of a frame in `frameNumber` and as seconds in `brush`.
constexpr double kFrameEpsilon = 0.000001;

} // namespace

float PitchCurveEdits::frequency(double pitch, int64_t transposeSemitones)
{
    const double semitones = pitch + static_cast<double>(transposeSemitones) - 69.0;
    return static_cast<float>(440.0 * std::pow(2.0, semitones / 12.0));
}

std::optional<int64_t> PitchCurveEdits::frameNumber(double seconds, double frameIntervalSec)
{
    // The small addition makes up for division rounding: 0.3 / 0.1 comes out just below 3 in
    // doubles and would otherwise truncate to frame 2.
    const double position = seconds / frameIntervalSec + kFrameEpsilon;
    if (!std::isfinite(position))
        return std::nullopt;
    return saturatingDoubleToInt64(std::trunc(position));
}

bool PitchCurveEdits::brush(PitchCurve &curve, const BrushStroke &stroke)
{
    const double dt = curve.frameIntervalSec;
    const double total = dt * static_cast<double>(curve.frequencies.size());
    const double t = stroke.seconds;
    const double t0 = stroke.previousSeconds;
    const double lo = std::max(0.0, std::min(t, t0) - stroke.halfWidthSec);
    const double hi = std::min(std::max(t, t0) + stroke.halfWidthSec, total);
    const std::optional<qsizetype> a = curve.frameIndex(lo + stroke.displayOffsetSec);
    const std::optional<qsizetype> b = curve.frameIndex(hi + stroke.displayOffsetSec);
    if (!a || !b || *a > *b)
        return false;
    // A press without movement has no length; the floor avoids dividing by zero when `along` is
    // computed.
    const double distance = std::fabs(t - t0) <= kFrameEpsilon ? kFrameEpsilon : std::fabs(t - t0);
    for (qsizetype i = *a; i <= *b; ++i) {
        // Frames are counted in curve time, so the offset is taken off again to compare them with
        // the stroke's score times.
        const double ti = dt * static_cast<double>(i) - stroke.displayOffsetSec;
        // The clamp holds the end pitches over the widened parts. From pitch 60 at 1.0 s to 62 at
        // 1.1 s, a frame at 1.05 s gets 61 and one at 1.11 s gets 62. The two branches let a drag
        // run backwards in time.
        const double along =
            std::clamp(t0 <= t ? (ti - t0) / distance : (t0 - ti) / distance, 0.0, 1.0);
        const double pitch = stroke.previousPitch + (stroke.pitch - stroke.previousPitch) * along;
        curve.frequencies[i] = frequency(pitch, stroke.transposeSemitones);
    }
    return true;
}

void PitchCurveEdits::vibrato(PitchCurve &curve, int64_t first, int64_t last, double depthCents,
                              double rateHz)
{
    const int64_t count = curve.frequencies.size();
    if (first < 0 || first >= count || last <= first || last >= count)
        return;
    // The depth as a share of the frequency: 1200 cents give 1.0, 100 cents about 0.059.
    const float amplitude = static_cast<float>(std::pow(2.0, depthCents / 1200.0)) - 1.0f;
    const double omega = 2.0 * std::numbers::pi * rateHz;
    const SineSwing swing(amplitude, omega * curve.frameIntervalSec);
    float *frames = curve.frequencies.data();
    for (int64_t i = first; i <= last; ++i) {
        float &value = frames[i];
        // Written as a negation so that NaN is skipped as well as zero and negative values.
        if (!(value > 0.0f))
            continue;
        value *= swing.factor(i - first);
    }
}

void PitchCurveEdits::fill(PitchCurve &curve, int64_t first, int64_t last, float frequency)
{
    if (first < 0 || first > last || last >= curve.frequencies.size())
        return;
    std::fill(curve.frequencies.begin() + first, curve.frequencies.begin() + last + 1, frequency);
}

} // namespace orvel
