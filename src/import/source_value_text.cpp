/*
 * Formats source numbers and MIDI pitches as short text for notices.
 */
#include "import/source_value_text.h"

#include <algorithm>
#include <cmath>

namespace orvel {

QString sourceValueText(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return QStringLiteral("?");
    const double v = *value;
    // The size test also keeps the integer cast below within range.
    if (v != std::trunc(v) || std::fabs(v) >= 1e9)
        return QString::asprintf("%.3g", v);
    return QString::number(int64_t(v));
}

QString pitchNameText(int64_t pitch)
{
    static const char *const names[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};
    const int64_t p = std::clamp<int64_t>(pitch, 0, 127);
    // Pitch 60 gives names[0] and 60 / 12 - 1 = 4, so "C4"; 0 gives "C-1".
    return QString::fromLatin1(names[p % 12]) + QString::number(p / 12 - 1);
}

} // namespace orvel
