#include "editor/song_end_cache.h"

#include <algorithm>

namespace orvel {

int64_t SongEndCache::endTick(const MusicDocument &song)
{
    m_tracks.resize(song.tracks.size());
    int64_t end = 0;
    for (qsizetype t = 0; t < song.tracks.size(); ++t) {
        const NoteList &notes = song.tracks.at(t).notes;
        TrackEnd &kept = m_tracks[t];
        if (!kept.notes.isSharedWith(notes)) {
            kept.end = 0;
            for (const NoteEvent &note : notes)
                kept.end = std::max(kept.end, note.endTick());
            kept.notes = notes;
        }
        end = std::max(end, kept.end);
    }
    return end;
}

} // namespace orvel
