#pragma once

#include <QString>

#include <optional>

namespace orvel {

// The note-colour picker's header name and selection mark.
struct NoteColorPickerTexts
{
    // The hovered swatch's name, else the selected colour's (both found in
    // the palette ignoring letter case), else empty.
    static QString headerName(const std::optional<QString> &hoveredHex, const QString &selectedHex);
    // The mark compares the exact text: a lower-case copy of a palette hex
    // is named in the header but marks no swatch.
    static bool isMarked(const QString &swatchHex, const QString &selectedHex) { return swatchHex == selectedHex; }
};

} // namespace orvel
