/*
 * Finds a song's last note end by walking only the chunks that no longer share their data with the
 * copy kept from the previous call. Tracks are matched by position, so after an insertion the
 * later ones are compared with a neighbour's notes.
 */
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
            QList<int64_t> chunkEnds(notes.chunkCount(), 0);
            kept.end = 0;
            for (qsizetype c = 0; c < notes.chunkCount(); ++c) {
                const QList<NoteEvent> &chunk = notes.chunk(c);
                if (c < kept.notes.chunkCount() && chunk.isSharedWith(kept.notes.chunk(c))) {
                    // The index is in range because chunkEnds is stored together with the notes it
                    // was measured from.
                    chunkEnds[c] = kept.chunkEnds.at(c);
                } else {
                    for (const NoteEvent &note : chunk)
                        chunkEnds[c] = std::max(chunkEnds[c], note.endTick());
                }
                kept.end = std::max(kept.end, chunkEnds[c]);
            }
            kept.notes = notes;
            kept.chunkEnds = std::move(chunkEnds);
        }
        end = std::max(end, kept.end);
    }
    return end;
}

} // namespace orvel
