#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// A colour as four sRGB bytes.
struct Rgba8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    friend bool operator==(const Rgba8 &, const Rgba8 &) = default;
};

// Reads hexadecimal colour text as every colour in the application is
// written: characters that are neither letters nor digits are trimmed from
// both ends, then 3 characters mean RGB (each digit doubled), 6 RRGGBB and 8
// AARRGGBB (alpha first). The digits are read like a hexadecimal scanner
// would: an optional "0x", then digits up to the first other character. Any
// other length gives opaque black; nothing fails.
Rgba8 parseHexColor(const QString &hex);

// The colour with the same OKLab lightness and hue and its chroma multiplied
// by `factor`, clamped to sRGB, as "#RRGGBB" in upper case. Text that is not
// exactly six hexadecimal digits (after trimming) is returned unchanged.
QString chromaScaledHex(const QString &hex, double factor);

// True when dark text reads better than white text on the background
// colour (WCAG relative luminance); false for text that is not exactly six
// hexadecimal digits.
bool prefersDarkText(const QString &hex);

} // namespace orvel
