/*
 * Turns raw seconds and percentages into the short texts shown during and after a run. Times are
 * checked for non-finite and negative values first and then cut to whole seconds, so the integer
 * division that follows works on a small, non-negative number.
 */
#include "synthesis/synthesis_progress_text.h"

#include "base/app_language.h"
#include "base/text_format.h"

#include <cmath>
#include <limits>

namespace orvel {

namespace {

// Whole seconds, the fraction dropped, for a value known to be finite and
// not negative; huge values stop at the largest count an int holds.
long long wholeSeconds(double seconds)
{
    // The cap is applied before the cast, because converting a double too large for the integer
    // type is undefined.
    constexpr double limit = double(std::numeric_limits<int>::max());
    return static_cast<long long>(std::trunc(std::min(seconds, limit)));
}

} // namespace

QString SynthesisProgressText::remaining(std::optional<double> eta, bool completed)
{
    if (completed)
        return AppLanguage::shared().localized(QStringLiteral("完了"));
    if (!eta || !std::isfinite(*eta))
        return AppLanguage::shared().localized(QStringLiteral("計算中..."));
    const long long s = wholeSeconds(std::max(*eta, 0.0));
    // 59.9 is cut to 59 and stays in seconds; 125.9 becomes 125, shown as 2 minutes 5 seconds.
    if (s < 60)
        return localizedFormat(QStringLiteral("残り約 %d秒"), s);
    return localizedFormat(QStringLiteral("残り約 %d分 %d秒"), s / 60, s % 60);
}

QString SynthesisProgressText::wholePercent(double progress)
{
    return formatText(QStringLiteral("%.0f%%"), {progress});
}

QString SynthesisProgressText::tenthPercent(double progress)
{
    return formatText(QStringLiteral("%.1f%%"), {progress});
}

QString SynthesisProgressText::clock(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("0:00");
    const long long s = wholeSeconds(seconds);
    // Minutes are not split into hours: 3725.8 seconds reads "62:05".
    return formatText(QStringLiteral("%d:%02d"), {s / 60, s % 60});
}

QString SynthesisProgressText::readout(double currentSeconds, double durationSeconds)
{
    return clock(currentSeconds) + QLatin1Char('/') + clock(durationSeconds);
}

} // namespace orvel
