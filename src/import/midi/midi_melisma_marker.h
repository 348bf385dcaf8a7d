#pragma once

#include "import/midi/midi_pending_notice.h"
#include "model/note_event.h"

#include <QList>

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

    // A run is measured by its notes' lengths in `before` (the part before
    // lyric placement), found by identifier (the first of a repeated one); a
    // note not there by its current length. Only lyrics change.
    static MIDIPendingNotices markMelismaNotes(QList<NoteEvent> &notes,
                                               const QList<NoteEvent> &before, int64_t ppq);
};

} // namespace orvel
