#include "audio/broken_samples.h"

#include <QtDebug>

#include <cmath>

namespace orvel {

int64_t silenceBrokenSamples(float *samples, size_t count)
{
    int64_t silenced = 0;
    for (size_t i = 0; i < count; ++i) {
        // Written so that NaN, which compares false with everything, is broken too.
        if (!(std::fabs(samples[i]) <= kLoudestSoundSample)) {
            samples[i] = 0.0f;
            ++silenced;
        }
    }
    return silenced;
}

void logBrokenSamples(QStringView component, const QString &path, int64_t count)
{
    if (count <= 0)
        return;
    qWarning().noquote()
        << QStringLiteral("[%1] ⚠ %2: 数でないか大きさが %3 を超える壊れたサンプル"
                          "（NaN・無限大・±%3 超）%4 個を 0 として読みました")
               .arg(component, path)
               .arg(double(kLoudestSoundSample))
               .arg(count);
}

} // namespace orvel
