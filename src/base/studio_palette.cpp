/*
 * Builds the colour table of the program's views once, on first use, and answers lookups from it
 * by enumerator. Small helpers turn hex text, grey levels and opacities into PaletteValue, and
 * both() or fixed() join two of them with a name into a row. A lookup uses the enumerator's number
 * as the row index, so the rows must stand in the order of StudioColor; the separate gradient
 * table follows StudioGradient in the same way. Neither table changes after it is built.
 */
#include "base/studio_palette.h"

#include "base/color_functions.h"

#include <array>
#include <cmath>

namespace orvel::StudioPalette {

namespace {

std::uint8_t byteOf(double component)
{
    return static_cast<std::uint8_t>(std::lround(component * 255.0));
}

// The opacity comes from the argument alone, so a row can reuse a solid colour's digits, as
// popupLabelText does with 1D1D23 at 0.78.
PaletteValue hexValue(const char *hex, double alpha = 1.0)
{
    const Rgba8 c = parseHexColor(QString::fromLatin1(hex));
    return {c.red, c.green, c.blue, alpha};
}

// Accent and status colours keep their lightness and hue with half the chroma.
PaletteValue scaled(const char *hex, double alpha = 1.0)
{
    // The chroma is scaled before the opacity is attached, so studioAccentFill has the same three
    // bytes as studioAccent and differs from it in opacity alone.
    const Rgba8 c = parseHexColor(chromaScaledHex(QString::fromLatin1(hex), 0.5));
    return {c.red, c.green, c.blue, alpha};
}

PaletteValue white(double alpha)
{
    return {255, 255, 255, alpha};
}
PaletteValue black(double alpha)
{
    return {0, 0, 0, alpha};
}
PaletteValue grey(double level)
{
    return {byteOf(level), byteOf(level), byteOf(level), 1.0};
}
// The platform's plain grey of level 0.5.
PaletteValue plainGrey()
{
    return grey(0.5);
}

struct Entry {
    const char *name;
    PalettePair pair;
};

// The dark value comes first, as in PalettePair. Both values have one type, so swapped arguments
// would compile and exchange the two looks.
Entry both(const char *name, PaletteValue dark, PaletteValue light)
{
    return {name, {dark, light}};
}
// Stores the value twice, so lookups need no special case for colours that ignore the appearance.
// studioOrangeFixed keeps its FF9F3D base in both looks, while studioOrange moves to E07A10 in the
// light one.
Entry fixed(const char *name, PaletteValue value)
{
    return {name, {value, value}};
}

// Taken from the last enumerator, so a colour added before SystemGray raises the count by itself;
// one added after it would not be counted.
constexpr std::size_t kColorCount = static_cast<std::size_t>(StudioColor::SystemGray) + 1;

// In the order of StudioColor.
std::array<Entry, kColorCount> makeTable()
{
    // A list that is one row short still compiles: the last element is left with a null name and
    // opaque black, and the colours after the gap read their neighbour's row. A new enumerator
    // therefore needs its row at the same position.
    return {{
        both("studioWindowBackground", hexValue("151519"), hexValue("E6E6EB")),
        both("studioBackground", hexValue("1E1E25"), hexValue("F4F4F7")),
        both("studioPanel", hexValue("2B2B34"), hexValue("ECECF0")),
        both("studioRaised", hexValue("3A3A45"), hexValue("FFFFFF")),
        both("studioBorder", hexValue("4A4A57"), hexValue("E0E0E6")),
        both("studioBorderStrong", hexValue("4A4A57"), hexValue("A3A3AD")),
        both("studioHairline", hexValue("0D0D11"), hexValue("BDBDC6")),
        both("studioInset", hexValue("111111"), hexValue("FAFAFC")),
        both("studioText", hexValue("EFEFF2"), hexValue("1D1D23")),
        both("studioTextSecondary", hexValue("C4C4CB"), hexValue("3C3C45")),
        both("studioTextTertiary", hexValue("8E8E97"), hexValue("5F5F69")),
        both("studioTextQuaternary", hexValue("86868F"), hexValue("686872")),
        both("studioTextFaint", hexValue("6E6E79"), hexValue("7D7D87")),
        both("studioAccent", scaled("4A8AF4"), scaled("2F6FDB")),
        both("studioAccentText", scaled("76A5FF"), scaled("1F5FC8")),
        both("studioAccentFill", scaled("4A8AF4", 0.18), scaled("2F6FDB", 0.12)),
        both("studioOrange", scaled("FF9F3D"), scaled("E07A10")),
        both("studioPlayhead", scaled("FF9F3D"), scaled("E07A10")),
        both("studioDanger", scaled("E84B4B"), scaled("D23B3B")),
        both("studioDangerText", scaled("FFB4AC"), scaled("A31515")),
        both("studioWarning", scaled("F0B040"), scaled("9A6C00")),
        both("studioSuccess", scaled("5BC97F"), scaled("1F8547")),
        both("studioControlFill", white(0.07), white(0.70)),
        both("studioControlFillStrong", white(0.12), white(0.90)),
        both("studioSubtleFill", white(0.07), black(0.08)),
        both("studioLaneStripe", white(0.10), black(0.06)),
        both("studioFaintFill", white(0.05), black(0.03)),
        both("studioOutline", white(0.25), black(0.15)),
        both("studioPictureOutline", white(0.35), black(0.25)),
        both("studioShadow", black(0.40), black(0.15)),
        both("studioShadowStrong", black(0.50), black(0.16)),
        both("studioCardShadow", black(0.35), black(0.10)),
        both("studioCropMask", black(0.62), black(0.45)),
        both("studioCropRing", white(0.85), white(0.95)),
        fixed("studioPurple", scaled("7A5DC0")),
        fixed("studioDeepBackground", hexValue("131318")),
        fixed("studioOrangeFixed", scaled("FF9F3D")),
        both("rollRowWhiteKey", white(0.045), white(0.60)),
        both("rollRowBlackKey", black(0.30), black(0.055)),
        both("rollRowWhiteKeyInScale", white(0.13), white(0.90)),
        both("rollRowBlackKeyInScale", white(0.06), black(0.02)),
        both("rollRowOutOfScale", black(0.62), black(0.18)),
        both("rollGridLine", hexValue("EFEFF2"), hexValue("1D1D23")),
        both("waveformFill", white(0.16), black(0.10)),
        both("waveformOutline", white(0.28), black(0.20)),
        both("waveformCentreLine", white(0.10), black(0.08)),
        both("slurLine", white(0.65), black(0.55)),
        both("popupLabelText", white(0.78), hexValue("1D1D23", 0.78)),
        both("rulerLaneFill", black(0.18), black(0.06)),
        both("studioNeutralMark", plainGrey(), hexValue("9A9AA3")),
        both("phonemeBoundary", white(0.25), black(0.30)),
        both("pianoKeyWhite", grey(0.82), hexValue("F7F7F7")),
        both("pianoKeyBlack", grey(0.18), hexValue("333338")),
        both("pianoKeyWhiteOutOfScale", grey(0.45), hexValue("C9C9CE")),
        both("pianoKeyBlackOutOfScale", grey(0.09), hexValue("6A6A70")),
        fixed("velocityBlue", scaled("5DA6F0")),
        fixed("pitchCurveOrange", scaled("FF9F3D")),
        fixed("pitchCurveRed", scaled("E84B4B")),
        fixed("phonemeYellow", scaled("FFD60A")),
        fixed("f0RangeYellow", scaled("FFD60A")),
        fixed("studioFixedBlue", scaled("4A72C8")),
        fixed("studioFixedGold", scaled("E2B544")),
        fixed("studioFixedRed", scaled("C44A4A")),
        fixed("studioFixedWhite", hexValue("FFFFFF")),
        fixed("studioFixedCharcoal", hexValue("2B2B2B")),
        both("systemPurple", hexValue("BF5AF2"), hexValue("AF52DE")),
        both("systemGreen", hexValue("32D74B"), hexValue("28CD41")),
        both("systemOrange", hexValue("FF9F0A"), hexValue("FF9500")),
        both("systemYellow", hexValue("FFD60A"), hexValue("FFCC00")),
        both("systemBlue", hexValue("0A84FF"), hexValue("007AFF")),
        both("systemTeal", hexValue("40C8E0"), hexValue("30B0C7")),
        both("systemGray", hexValue("98989D"), hexValue("8E8E93")),
    }};
}

const std::array<Entry, kColorCount> &table()
{
    // A local static is initialised by the first caller, even when several threads arrive
    // together, and lives until the program ends, so references into it can be kept.
    static const std::array<Entry, kColorCount> entries = makeTable();
    return entries;
}

PalettePair hexPair(const char *dark, const char *light)
{
    return {hexValue(dark), hexValue(light)};
}

} // namespace

const PalettePair &pair(StudioColor color)
{
    // The index is not checked by the array, so the argument must be a declared enumerator.
    return table()[static_cast<std::size_t>(color)].pair;
}

PaletteValue resolve(StudioColor color, Appearance appearance)
{
    return pair(color).resolved(appearance);
}

const GradientPair &gradient(StudioGradient which)
{
    // Each row holds the top pair and then the bottom pair, dark before light: the first row runs
    // from 1D1D23 down to 121217 in the dark look and from EEEEF2 down to E0E0E6 in the light one.
    // The size is written out, so a new StudioGradient needs both a row and a larger count.
    static const std::array<GradientPair, 6> gradients = {{
        {hexPair("1D1D23", "EEEEF2"), hexPair("121217", "E0E0E6")},
        {hexPair("32323C", "F8F8FA"), hexPair("262630", "ECECF0")},
        {hexPair("42424E", "FFFFFF"), hexPair("353540", "F4F4F7")},
        {hexPair("4A4A57", "FFFFFF"), hexPair("353541", "EAEAEF")},
        {hexPair("26262E", "DADAE1"), hexPair("353541", "E6E6EB")},
        {{scaled("5C99FF"), scaled("5C99FF")}, {scaled("3D75D9"), scaled("3D75D9")}},
    }};
    return gradients[static_cast<std::size_t>(which)];
}

QString name(StudioColor color)
{
    return QString::fromLatin1(table()[static_cast<std::size_t>(color)].name);
}

QList<StudioColor> allColors()
{
    QList<StudioColor> colors;
    // Relies on the enumerators running from 0 without gaps, which holds as long as none is given
    // an explicit value.
    for (std::size_t i = 0; i < kColorCount; ++i)
        colors.append(static_cast<StudioColor>(i));
    return colors;
}

} // namespace orvel::StudioPalette
