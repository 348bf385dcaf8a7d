/*
 * Turns a stretch of audio into bar half-heights by cutting its duration into equal spans and
 * asking a peak lookup for each. The waveform overload checks the summary, derives seconds from
 * frames and rate, and hands over to the general one.
 */
#include "synthesis/waveform_bars.h"

#include <algorithm>
#include <cmath>

namespace orvel {

QList<double> WaveformBars::halfHeights(double width, double height, double duration,
                                        const PeakLookup &peak)
{
    if (!(duration > 0) || !std::isfinite(duration) || !peak)
        return {};
    // One bar per point; a strip wider than any screen is still one bar per
    // point of a sane size.
    const double points = std::isfinite(width) ? std::clamp(std::floor(width), 1.0, 1.0e5) : 1.0;
    const int n = int(points);
    // Width 300.7 over 60 seconds gives n = 300 and spans of 0.2 s, so bar 1 covers 0.2 to 0.4.
    const double span = duration / n;
    QList<double> heights;
    heights.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double level = double(peak(i * span, (i + 1) * span));
        // At height 40 a level of 1 gives 18, while 0.02 gives 0.36 and is raised to 1.
        heights.append(std::max(1.0, height * 0.45 * (std::isfinite(level) ? level : 0.0)));
    }
    return heights;
}

bool WaveformBars::drawable(const WaveformData &waveform)
{
    return waveform.totalFrames() >= 1 && waveform.sampleRate() > 0 && !waveform.peaks().isEmpty();
}

QList<double> WaveformBars::halfHeights(double width, double height, const WaveformData &waveform)
{
    if (!drawable(waveform))
        return {};
    const double duration = double(waveform.totalFrames()) / waveform.sampleRate();
    return halfHeights(width, height, duration,
                       [&waveform](double from, double to) { return waveform.peak(from, to); });
}

} // namespace orvel
