#pragma once

#include "audio/waveform_data.h"

#include <QList>

#include <functional>

namespace orvel {

// The scrub bar's strip of bars: one vertical bar per point of width, each
// as tall as the loudest peak in its span of the take, centred on the
// strip's middle line.
struct WaveformBars {
    // The loudest peak (0 to 1 for full scale) between two times in seconds.
    using PeakLookup = std::function<float(double from, double to)>;

    // Half-heights of the bars for a strip `width` × `height` points over a
    // take of `duration` seconds: max(1, height × 0.45 × peak), so full scale
    // fills 0.9 of the height and silence still shows a 2-point bar. The
    // width's fraction is dropped, but there is always one bar. None for a
    // take without a positive, finite duration.
    static QList<double> halfHeights(double width, double height, double duration,
                                     const PeakLookup &peak);

    // The same over a waveform summary: none when it has no frames, no
    // duration or no peaks.
    static QList<double> halfHeights(double width, double height, const WaveformData &waveform);

    // Whether a summary gives bars at all.
    static bool drawable(const WaveformData &waveform);
};

} // namespace orvel
