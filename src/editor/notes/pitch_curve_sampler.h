#pragma once
// Where a NEUTRINO pitch curve runs over the canvas: one sample per point of
// width, broken at unvoiced frames, smoothed, as lists of connected points.
#include "editor/canvas/canvas_time_axis.h"

#include <QList>
#include <QPointF>

#include <cstdint>
#include <optional>

namespace orvel {

// The fractional MIDI pitch of a frequency as drawn against the score:
// 69 + 12 log2(hz / 440) − transpose. None for a frequency of 1 Hz or less
// (or not finite), which the canvas treats as no pitch.
std::optional<double> sungPitch(double hz, int64_t transposeSemitones);

// The top edge of the fractional row of a sung frequency in the full
// 128-row layout (row collapse is never in force with a pitch curve).
std::optional<double> sungRowTop(double hz, int64_t transposeSemitones, double noteHeight);

// A centred 7-point moving average over the unsmoothed y values, applied to
// the fourth to the fourth-last point of a run of 7 or more; shorter runs,
// the first and last three points and every x stay as they are.
void smoothCurveRun(QList<QPointF> &run);

// Samples the curve at x = fromX, fromX + 1, ... below toX: the frame at the
// NEUTRINO time of x, interpolated toward a voiced next frame, placed at the
// middle of its row. An empty curve, a time outside it, an unvoiced frame or
// a frequency of 1 Hz or less is a gap. Returns the runs between gaps, each
// smoothed; nothing for a frame interval that is not positive and finite.
QList<QList<QPointF>> samplePitchCurve(const QList<float> &frequencies, double frameIntervalSec, double fromX,
                                       double toX, const CanvasTimeAxis &axis, int64_t transposeSemitones,
                                       double noteHeight);

// Columns sampled at most in one pass, whatever rectangle is asked for.
inline constexpr int maxSampledColumns = 1 << 16;

} // namespace orvel
