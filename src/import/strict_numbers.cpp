/*
 * Reads numbers from text so that a value is taken whole or not at all, and formats short texts
 * for notice places. strictInt() and strictDouble() both try the exact integer reader first;
 * strictDouble() then checks the shape by pattern before the C library converts it.
 */
#include "import/strict_numbers.h"

#include "import/import_text.h"

#include <QRegularExpression>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace orvel {

namespace {

constexpr int64_t kTickCeiling = 268'435'455;

const QRegularExpression &floatPattern()
{
    // The pattern is what keeps out hexadecimal, "inf" and "nan", all of which strtod would
    // accept.
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return pattern;
}

// An explicit C locale keeps the decimal point a point whatever locale the process runs in. It is
// created once and kept until the program ends.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

std::optional<int64_t> parseDecimalInt64(const QString &text)
{
    if (text.isEmpty() || text.size() > 40)
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii.append(char(c.unicode()));
    }
    const char *begin = ascii.constData();
    const char *const end = begin + ascii.size();
    // from_chars takes a leading minus but not a plus.
    if (*begin == '+')
        ++begin;
    // A minus counts as a sign only at the very start, so "+-5" is refused although from_chars
    // would read the rest.
    const char *digits =
        (begin != end && *begin == '-' && begin == ascii.constData()) ? begin + 1 : begin;
    if (digits == end || *digits < '0' || *digits > '9')
        return std::nullopt;
    int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Overflow sets ec, and trailing characters as in "12a" leave ptr short of the end.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<double> parseCLocaleNumber(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() == 0 || c.unicode() > 0x7F)
            return std::nullopt;
        ascii.append(char(c.unicode()));
    }
    char *stop = nullptr;
    const double value = strtod_l(ascii.constData(), &stop, cLocale());
    if (stop != ascii.constData() + ascii.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseCLocaleDouble(const QString &text)
{
    const auto value = parseCLocaleNumber(text);
    // A text such as "1e400" overflows to infinity and is turned away here.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> strictDouble(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // An integer too long for 64 bits fails here but still matches the pattern, so it is read as a
    // double.
    if (const auto integer = parseDecimalInt64(trimmed))
        return double(*integer);
    if (!floatPattern().match(trimmed).hasMatch())
        return std::nullopt;
    return parseCLocaleDouble(trimmed);
}

std::optional<int64_t> strictInt(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // An integer is returned without the ceiling: "300000000" stays as it is, while "300000000.0"
    // takes the path below and becomes 268435455.
    if (const auto integer = parseDecimalInt64(trimmed))
        return integer;
    const auto value = strictDouble(trimmed);
    if (!value)
        return std::nullopt;
    // Rounds 2.5 to 3 and -2.5 to -3. The limits are tested on the double, before a cast that
    // could overflow.
    const double rounded = std::round(*value);
    if (rounded <= -double(kTickCeiling))
        return -kTickCeiling;
    if (rounded >= double(kTickCeiling))
        return kTickCeiling;
    return int64_t(rounded);
}

QString shortPlaceText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Twelve characters stay whole, since eleven plus the ellipsis would be just as long.
    if (graphemeCount(trimmed) >= 13)
        return firstGraphemes(trimmed, 11) + QChar(0x2026);
    return trimmed;
}

QString placeNumberText(double value)
{
    // Below 1e15 a double holds whole numbers exactly and the cast fits.
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(int64_t(value));
    return QString::asprintf("%g", value);
}

} // namespace orvel
