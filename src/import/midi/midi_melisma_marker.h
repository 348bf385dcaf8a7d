#pragma once

#include "import/midi/midi_pending_notice.h"
#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>

namespace orvel {

// A syllable sung over several notes carries its lyric on the first note
// only. Every lyric-less note that continues a sung note without a rest gets
// "ー"; each such run is reported as a melisma, or, when one of its notes is
// a thirty-second note or shorter, as ornament notes with a fix that merges
// the run into one main note.
class MIDIMelismaMarker {
  public:
    MIDIMelismaMarker() = delete;

    // `durations` holds each note's length before lyric placement; a note
    // without an entry uses its current length. Only lyrics change.
    static MIDIPendingNotices markMelismaNotes(QList<NoteEvent> &notes,
                                               const QHash<QUuid, int64_t> &durations, int64_t ppq);
};

} // namespace orvel
