#pragma once
// The arithmetic of the pitch-curve tools on the edited curve: the brush
// stroke, vibrato and flattening onto notes. Times here are curve times in
// seconds (score time plus the lead-in of the sung audio); pitches are
// fractional note numbers. Pure functions of their arguments.
#include "model/pitch_curve.h"

#include <cstdint>
#include <optional>

namespace orvel {

class PitchCurveEdits {
  public:
    // 440 x 2^((pitch + transpose - 69) / 12) Hz as the curve stores it.
    static float frequency(double pitch, int64_t transposeSemitones);

    // The frame a time falls on, as the range tools count it: trunc(time /
    // interval + 0.000001), whether or not the curve reaches it; none when
    // the time or interval cannot give a frame number.
    static std::optional<int64_t> frameNumber(double seconds, double frameIntervalSec);

    struct BrushStroke {
        double seconds = 0.0; // this pointer position, score time
        double pitch = 0.0;
        double previousSeconds = 0.0; // the previous one of the drag (or this one)
        double previousPitch = 0.0;
        double halfWidthSec = 0.02;
        double displayOffsetSec = 0.0;
        int64_t transposeSemitones = 0;
    };
    // A straight line in pitch from the previous position to this one,
    // widened by the half width on both sides, voiced or not. False, and no
    // frame changed, when the span leaves the curve at either end.
    static bool brush(PitchCurve &curve, const BrushStroke &stroke);

    // Sine vibrato over frames first...last (both included), phase 0 on the
    // first; unvoiced frames stay silent. Nothing unless first < last and
    // both lie on the curve.
    static void vibrato(PitchCurve &curve, int64_t first, int64_t last, double depthCents,
                        double rateHz);

    // Frames first...last (both included), voiced or not, set to the pitch;
    // nothing unless 0 <= first <= last < frame count.
    static void fill(PitchCurve &curve, int64_t first, int64_t last, float frequency);
};

} // namespace orvel
