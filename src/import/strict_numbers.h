#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

// Whole-text number readers for attribute values of the CeVIO and VOCALOID
// project formats: a text is read whole or gives no value, so every value
// that is not a plain number can be reported instead of half-read.

// A decimal or floating-point number in the C locale, the whole trimmed text
// consumed; hexadecimal, infinities, NaN and decimal commas give nothing.
std::optional<double> strictDouble(const std::optional<QString> &text);

// A decimal integer as it stands (any 64-bit value), else strictDouble()
// rounded half away from zero and held to ±268,435,455 (the tick ceiling).
std::optional<int64_t> strictInt(const std::optional<QString> &text);

// A source text for a notice place: trimmed, and cut to its first 11
// characters and "…" when it has 13 characters or more.
QString shortPlaceText(const QString &text);

// Whole numbers below 1e15 as plain digits; anything else in "%g" form.
QString placeNumberText(double value);

// Shared by the number readers: an optional sign and ASCII digits only,
// fitting a signed 64-bit integer.
std::optional<int64_t> parseDecimalInt64(const QString &text);

// The C library's strtod in the C locale over the whole text; nothing when
// the text is not consumed whole or the value is infinite or NaN.
std::optional<double> parseCLocaleDouble(const QString &text);

// The same, but infinities and NaN ("inf", "nan", "1e400") are numbers too;
// a text that starts with white space is not (strtod would skip it).
std::optional<double> parseCLocaleNumber(const QString &text);

} // namespace orvel
