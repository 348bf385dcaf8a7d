#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

#include <utility>

namespace orvel {

// The mixer's level scale and its pure steps: -48 dBFS is the bottom of a
// meter (level 0) and 0 dBFS the top (level 1).
namespace MixerMeter {

inline constexpr double kTickSeconds = 1.0 / 30.0;
inline constexpr double kBottomDB = -48.0;
// Linear peaks at or below this (-80 dBFS) are silence.
inline constexpr double kSilenceFloor = 0.0001;
// What a playing WAV player with no channel counts as.
inline constexpr double kNoChannelDB = -160.0;
inline constexpr double kFallPerSecond = 1.5;
inline constexpr double kHoldSeconds = 1.5;
inline constexpr double kHoldFallPerSecond = 0.6;
inline constexpr double kPreviewHoldSeconds = 0.3;
inline constexpr double kPublishStep = 1.0 / 400.0;

struct PeakHold {
    double value = 0.0;
    double heldAt = 0.0; // clock seconds when it was caught

    friend bool operator==(const PeakHold &, const PeakHold &) = default;
};

// clamp((dB + 48) / 48, 0, 1); 0 for a value that is not finite.
double levelForDecibels(double dB);
// 0 at or below the silence floor, else the level of 20·log10(p).
double levelForAmplitude(double amplitude);

// The raw left and right levels: the louder of the take (only while it
// plays) and the note preview per side. A single channel drives both sides.
std::pair<double, double> targetLevels(const QList<double> &wavPeakDB, bool wavPlaying,
                                       const QList<double> &previewPeaks);

// The decibel values the scale is labelled with, top to bottom.
const QList<double> &scaleDecibels();
// Where a scale value's label is centred in an area `height` tall: 0 dB on
// the top edge, -48 dB on the bottom edge.
double scaleLabelY(double dB, double height);

// The peak-hold mark over a bar of `bar` size: full width, 2 high, centred
// on the held level but never leaving the bar; none at or below 0.001.
std::optional<QRectF> holdMarkRect(const QSizeF &bar, double hold);
// A hold this close to the top shows as clipping.
bool holdIsClipping(double hold);

} // namespace MixerMeter

// The tick positions inside each meter bar: every scale value strictly
// between the top and the bottom (-6, -12 and -24 dB).
QList<double> mixerScaleMarks();

} // namespace orvel
