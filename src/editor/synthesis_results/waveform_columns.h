#pragma once
// The loudness envelope of the sung audio across the canvas: one level per
// point of width, smoothed and scaled to the half-height it is drawn with.
#include "editor/canvas/canvas_time_axis.h"

#include <QList>

#include <functional>
#include <optional>

namespace orvel {

// The audio as the envelope reads it.
struct WaveformLevels
{
    // RMS level between two NEUTRINO times in seconds (WaveformData::rms).
    std::function<double(double from, double to)> rms;
    // The take's loudest bin; the normaliser when above 0.000001.
    double maxRMS = 0.0;
    double sampleRate = 0.0;
};

struct WaveformColumns
{
    double x0 = 0.0;          // x of the first column; column i lies at x0 + i
    double mid = 0.0;         // the centre line: half the canvas height
    QList<double> halfHeights; // n + 1 values, one per column from x0 to x1
};

// The envelope over the canvas x range [dirtyMinX, dirtyMaxX], whole points
// from max(0, minX) to min(canvas width, maxX): each column's level over the
// seconds one column spans, divided by the normaliser (maxRMS when above
// 0.000001, else the largest level sampled, at least 0.000001), averaged over
// up to 5 neighbouring columns, at most 1, times min(0.35 × canvas height, 240).
// None when the range has no width or the sample rate is not positive and
// finite.
std::optional<WaveformColumns> waveformColumns(const WaveformLevels &levels, const CanvasTimeAxis &axis,
                                               double canvasWidth, double canvasHeight, double dirtyMinX,
                                               double dirtyMaxX);

} // namespace orvel
