/*
 * Formats volumes and progress as short readouts, settling the special values before the general
 * formatting.
 */
#include "audio/mixer_texts.h"

#include "base/checked_arithmetic.h"
#include "base/text_format.h"

#include <algorithm>
#include <cmath>

namespace orvel::MixerTexts {

QString volumePercentText(double volume)
{
    return QStringLiteral("%1%").arg(saturatingDoubleToInt64(std::round(std::max(volume, 0.0) * 100.0)));
}

QString volumeDecibelText(double volume)
{
    // Written as a negation so that NaN also ends here.
    if (!(volume > 0.0))
        return QStringLiteral("-∞ dB");
    const double d = 20.0 * std::log10(volume);
    // Keeps tiny gains from reading "+0.0 dB" or "-0.0 dB".
    if (std::abs(d) < 0.05)
        return QStringLiteral("0.0 dB");
    return formatText(QStringLiteral("%+.1f dB"), {d});
}

QString progressPercentText(double percent)
{
    if (std::isnan(percent))
        return QStringLiteral("0%");
    // Truncates, so 99.9 reads 99% and 100% waits for the full value.
    return QStringLiteral("%1%").arg(qint64(std::clamp(percent, 0.0, 100.0)));
}

} // namespace orvel::MixerTexts
