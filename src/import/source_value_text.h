#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

// A number as a source file held it, for the place column of a notice: "?"
// when missing or not finite; "%.3g" when it has a fraction or is 1e9 or
// more in size; else its integer digits.
QString sourceValueText(std::optional<double> value);

// The note name of a MIDI note number held to 0...127 ("C-1", "C4", "G9").
QString pitchNameText(int64_t pitch);

// The joiner between a source value and the value used in a place text.
inline const QString &placeValueJoiner()
{
    static const QString joiner = QStringLiteral(" ⇒ ");
    return joiner;
}

} // namespace orvel
