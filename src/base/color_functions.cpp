/*
 * Turns hexadecimal colour text into bytes, scales a colour's chroma through OKLab, and picks dark
 * or light text by contrast. Two readers serve these: parseHexColor is lenient and chooses the
 * layout by length alone, while chromaScaledHex and prefersDarkText go through strictRgb and fall
 * back to the unchanged text or to false when it refuses. Both readers trim first, so a leading
 * "#" is optional.
 */
#include "base/color_functions.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace orvel {

namespace {

bool isLetterOrDigit(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// Strips both ends only, so "#FF8800" becomes "FF8800" while a space between digits stays. It
// walks code points, not UTF-16 units, so a surrogate pair is judged as one character. Text
// without a letter, digit or mark comes out empty.
QString trimmedHex(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = points.size();
    while (first < last && !isLetterOrDigit(points[first]))
        ++first;
    while (last > first && !isLetterOrDigit(points[last - 1]))
        --last;
    const auto *begin = reinterpret_cast<const char32_t *>(points.constData()) + first;
    return QString::fromUcs4(begin, last - first);
}

// The length the colour rules count: user-perceived characters.
qsizetype characterCount(const QString &text)
{
    const bool ascii = std::all_of(text.cbegin(), text.cend(),
                                   [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads like a scanner of unsigned 64-bit hexadecimal numbers: an optional
// "0x", then digits until the first other character; 0 when none was read,
// the largest value when the digits do not fit.
std::uint64_t scanHex(const QString &text)
{
    qsizetype i = 0;
    // The prefix is skipped only when a digit follows; a bare "0x" reads as the digit 0 and stops
    // at the x.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') &&
        hexDigit(text[2]) >= 0)
        i = 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
        // Any of the top four bits set would be lost by the shift. Leading zeros never trip this,
        // however many there are.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            overflow = true;
        value = (value << 4) | static_cast<std::uint64_t>(hexDigit(text[i]));
    }
    return overflow ? std::numeric_limits<std::uint64_t>::max() : value;
}

std::uint8_t byteAt(std::uint64_t value, int shift)
{
    return static_cast<std::uint8_t>((value >> shift) & 0xFF);
}

// Six hexadecimal digits and nothing else, after trimming.
std::optional<std::uint32_t> strictRgb(const QString &text)
{
    const QString trimmed = trimmedHex(text);
    // Each character must be a digit here: "12345G" is refused, where parseHexColor reads 0x12345
    // up to the G and gives 1, 35, 69.
    if (trimmed.size() != 6)
        return std::nullopt;
    std::uint32_t value = 0;
    for (QChar c : trimmed) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

double srgbToLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

int toByte(double linear)
{
    // Raised chroma can push a channel outside 0..1, so it is cut to the range. NaN is caught
    // first because std::clamp would let it through, and converting it to int is undefined.
    const double clamped = std::isnan(linear) ? 0.0 : std::clamp(linear, 0.0, 1.0);
    return static_cast<int>(std::round(linearToSrgb(clamped) * 255.0));
}

// A colour in OKLab: l is the lightness, and a and b are both zero for a grey, so their distance
// from zero is the chroma.
struct Lab {
    double l, a, b;
};

// The reference OKLab transform, with its published ten-decimal coefficients.
Lab linearSrgbToOklab(double r, double g, double b)
{
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// The inverse of linearSrgbToOklab: cubing undoes its cube roots. Results may lie outside 0..1 and
// are left so for toByte to clamp.
void oklabToLinearSrgb(const Lab &lab, double &r, double &g, double &b)
{
    const double l = std::pow(lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
}

// Differs from srgbToLinear only in its threshold. For byte values the two agree, since 10/255
// lies below both thresholds and 11/255 above both.
double wcagLinear(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

Rgba8 parseHexColor(const QString &hex)
{
    const QString trimmed = trimmedHex(hex);
    const std::uint64_t v = scanHex(trimmed);
    // The length counts the whole trimmed text, "0x" included: "0xFF88" has six characters and
    // gives 0, 255, 136. Text of a fitting length without leading digits scans as 0.
    switch (characterCount(trimmed)) {
    case 8:
        // Eight digits carry alpha first: "80FF0000" gives red 255, green 0, blue 0 and alpha 128.
        return {byteAt(v, 16), byteAt(v, 8), byteAt(v, 0), byteAt(v, 24)};
    case 6:
        return {byteAt(v, 16), byteAt(v, 8), byteAt(v, 0), 255};
    case 3:
        // Multiplying by 17 repeats the digit, so 8 becomes 0x88 (136) and F becomes 255.
        return {static_cast<std::uint8_t>(((v >> 8) & 0xF) * 17),
                static_cast<std::uint8_t>(((v >> 4) & 0xF) * 17),
                static_cast<std::uint8_t>((v & 0xF) * 17), 255};
    default:
        return {};
    }
}

QString chromaScaledHex(const QString &hex, double factor)
{
    const auto rgb = strictRgb(hex);
    if (!rgb)
        return hex;
    Lab lab = linearSrgbToOklab(srgbToLinear(byteAt(*rgb, 16) / 255.0),
                                srgbToLinear(byteAt(*rgb, 8) / 255.0),
                                srgbToLinear(byteAt(*rgb, 0) / 255.0));
    // Scaling a and b alike keeps the hue and lightness: a factor of 0 gives a grey, and 1 gives
    // the same colour back apart from rounding.
    lab.a *= factor;
    lab.b *= factor;
    double r = 0, g = 0, b = 0;
    oklabToLinearSrgb(lab, r, g, b);
    return QString::asprintf("#%02X%02X%02X", toByte(r), toByte(g), toByte(b));
}

bool prefersDarkText(const QString &hex)
{
    const auto rgb = strictRgb(hex);
    if (!rgb)
        return false;
    // Dark text wins once the luminance passes about 0.206. The grey "808080" has about 0.216, so
    // white's contrast is 3.95 against 4.27 for dark, and the answer is true.
    const double luminance = 0.2126 * wcagLinear(byteAt(*rgb, 16) / 255.0) +
                             0.7152 * wcagLinear(byteAt(*rgb, 8) / 255.0) +
                             0.0722 * wcagLinear(byteAt(*rgb, 0) / 255.0);
    // White text's contrast against dark text's (luminance 0.0122).
    return 1.05 / (luminance + 0.05) < (luminance + 0.05) / 0.0622;
}

} // namespace orvel
