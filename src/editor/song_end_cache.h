#pragma once

#include "model/music_document.h"
#include "model/note_list.h"

#include <QList>

#include <cstdint>

namespace orvel {

// The song's last note end, kept between calls: the canvas and the
// arrangement ask for their width on every update pass and scroll step, and
// finding it walks every note. Each track's end is kept with the notes it
// was found in, so after an edit only the tracks whose notes changed are
// walked again; a track whose list is the very same (shared, not merely
// equal) keeps its end. Within a track each chunk of notes keeps its own
// end the same way, so an edit of one note walks the one chunk it copied.
class SongEndCache
{
public:
    // MusicDocument::endTick of `song`.
    int64_t endTick(const MusicDocument &song);

private:
    struct TrackEnd
    {
        NoteList notes;
        QList<int64_t> chunkEnds; // the last note end of each chunk of `notes`
        int64_t end = 0;
    };

    QList<TrackEnd> m_tracks;
};

} // namespace orvel
