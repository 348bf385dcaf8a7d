#include "model/music_track.h"

#include "model/note_color_catalog.h"

namespace orvel {

const QString &MusicTrack::defaultColorHex()
{
    // The first palette colour, softened like every palette colour.
    static const QString hex = NoteColorCatalog::allHexes().first();
    return hex;
}

} // namespace orvel
