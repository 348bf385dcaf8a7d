/*
 * Maps decibels and linear amplitudes to bar levels of 0...1, and places labels and marks on the
 * same scale. targetLevels() converts both of its inputs to levels first, so the louder one can be
 * picked for each side.
 */
#include "audio/mixer_meter.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace MixerMeter {

double levelForDecibels(double dB)
{
    // Catches NaN too, which std::clamp would let through.
    if (!std::isfinite(dB))
        return 0.0;
    // Linear in decibels: kBottomDB gives 0, half of it 0.5, and 0 dB or more gives 1.
    return std::clamp((dB - kBottomDB) / -kBottomDB, 0.0, 1.0);
}

double levelForAmplitude(double amplitude)
{
    if (!(amplitude > kSilenceFloor))
        return 0.0;
    return levelForDecibels(20.0 * std::log10(amplitude));
}

std::pair<double, double> targetLevels(const QList<double> &wavPeakDB, bool wavPlaying,
                                       const QList<double> &previewPeaks)
{
    double wavLeft = 0.0;
    double wavRight = 0.0;
    if (wavPlaying) {
        const double leftDB = wavPeakDB.isEmpty() ? kNoChannelDB : wavPeakDB.first();
        // A single channel drives both sides.
        const double rightDB = wavPeakDB.size() > 1 ? wavPeakDB[1] : leftDB;
        wavLeft = levelForDecibels(leftDB);
        wavRight = levelForDecibels(rightDB);
    }
    double previewLeft = 0.0;
    double previewRight = 0.0;
    if (!previewPeaks.isEmpty()) {
        previewLeft = levelForAmplitude(previewPeaks.first());
        previewRight = levelForAmplitude(previewPeaks.size() > 1 ? previewPeaks[1] : previewPeaks.first());
    }
    return {std::max(wavLeft, previewLeft), std::max(wavRight, previewRight)};
}

const QList<double> &scaleDecibels()
{
    static const QList<double> values{0, -6, -12, -24, -48};
    return values;
}

double scaleLabelY(double dB, double height)
{
    return (1.0 - levelForDecibels(dB)) * height;
}

std::optional<QRectF> holdMarkRect(const QSizeF &bar, double hold)
{
    if (!(hold > 0.001))
        return std::nullopt;
    const double h = bar.height();
    // Centres the 2-high mark on the hold level but keeps it inside the bar: at height 100, a hold
    // of 0.5 covers 49 to 51, and a hold of 1 is limited to a lift of 98, so its top is 0.
    const double lift = std::max(0.0, std::min(hold * h - 1.0, h - 2.0));
    return QRectF(0.0, h - 2.0 - lift, bar.width(), 2.0);
}

bool holdIsClipping(double hold)
{
    return hold >= 0.999;
}

} // namespace MixerMeter

QList<double> mixerScaleMarks()
{
    QList<double> marks;
    for (double dB : MixerMeter::scaleDecibels()) {
        // Leaves out the values that would fall on either end of the bar.
        if (dB != 0.0 && dB > MixerMeter::kBottomDB)
            marks.append(MixerMeter::levelForDecibels(dB));
    }
    return marks;
}

} // namespace orvel
