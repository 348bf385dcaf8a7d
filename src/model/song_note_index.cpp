#include "model/song_note_index.h"

#include "model/music_document.h"

namespace orvel {

SongNoteIndex SongNoteIndex::of(const MusicDocument &song)
{
    SongNoteIndex index;
    index.trackOrder.reserve(song.tracks.size());
    // Sized once: every import seals its notices through this index, and
    // growing two hashes note by note rehashes them over and over.
    const qsizetype noteCount = song.noteCount();
    index.notes.reserve(noteCount);
    index.trackOfNote.reserve(noteCount);
    for (const MusicTrack &track : song.tracks) {
        index.trackOrder.append(track.id);
        for (const NoteEvent &note : track.notes) {
            index.notes.insert(note.id, note);
            index.trackOfNote.insert(note.id, track.id);
        }
    }
    return index;
}

} // namespace orvel
