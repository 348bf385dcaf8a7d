/*
 * Tries two palette lookups in turn: a hovered hex the catalog does not know falls through to the
 * selected colour instead of blanking the header.
 */
#include "editor/notes/note_color_picker_texts.h"

#include "model/note_color_catalog.h"

namespace orvel {

QString NoteColorPickerTexts::headerName(const std::optional<QString> &hoveredHex, const QString &selectedHex)
{
    if (hoveredHex) {
        if (const auto entry = NoteColorCatalog::entry(*hoveredHex))
            return entry->localizedName();
    }
    if (const auto entry = NoteColorCatalog::entry(selectedHex))
        return entry->localizedName();
    return {};
}

} // namespace orvel
