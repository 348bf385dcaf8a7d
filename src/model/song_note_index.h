#pragma once

#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace orvel {

struct MusicDocument;

// The song's notes by identifier, with the track each lies in, built once
// so that checking every import-notice place is a run of hash look-ups.
struct SongNoteIndex
{
    QHash<QUuid, NoteEvent> notes;
    // The identifier of the track that holds each note.
    QHash<QUuid, QUuid> trackOfNote;
    // Track identifiers in the song's track order.
    QList<QUuid> trackOrder;

    // Every note of every track in track and note order; when two notes
    // share an identifier, the later one wins.
    static SongNoteIndex of(const MusicDocument &song);
};

} // namespace orvel
