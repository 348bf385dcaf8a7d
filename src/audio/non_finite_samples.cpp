/*
 * Replaces non-finite samples in a buffer with silence and logs how many a file held.
 */
#include "audio/non_finite_samples.h"

#include <QtDebug>

#include <cmath>

namespace orvel {

// Works in place; `count` is in floats, so an interleaved block needs its frames times its
// channels.
int64_t silenceNonFiniteSamples(float *samples, size_t count)
{
    int64_t silenced = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(samples[i])) {
            samples[i] = 0.0f;
            ++silenced;
        }
    }
    return silenced;
}

void logNonFiniteSamples(QStringView component, const QString &path, int64_t count)
{
    if (count <= 0)
        return;
    // noquote() drops the quotation marks QDebug would put around the text.
    qWarning().noquote() << QStringLiteral("[%1] ⚠ %2: 数でないサンプル（NaN・無限大）%3 個を 0 として読みました")
                                .arg(component, path)
                                .arg(count);
}

} // namespace orvel
