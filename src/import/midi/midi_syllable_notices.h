#pragma once

#include "import/midi/midi_lyric_placement.h"
#include "import/midi/midi_note_lookup.h"
#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>

namespace orvel {

// Notes that carry several syllables: lyrics joined with the undertie "‿"
// (an elision), and lyrics placement joined from several lyric events. Each
// is reported with a fix that splits the note into one note per syllable.
class MIDISyllableNotices {
  public:
    MIDISyllableNotices() = delete;

    // Removes the undertie from lyrics of two or more syllables that fit in
    // 8 phonemes and reports each such note as an elision.
    static MIDIPendingNotices joinElisions(QList<NoteEvent> &notes);

    // Reports each note of the line whose lyric was joined from several events.
    static MIDIPendingNotices twoLyricsNotices(const QList<MIDILyricPlacement::Combined> &combined,
                                               const QList<NoteEvent> &notes, int64_t ppq);
    // The same over the lookup's notes, appending to `out`.
    static void appendTwoLyricsNotices(const QList<MIDILyricPlacement::Combined> &combined,
                                       const MIDINoteLookup &notes, int64_t ppq,
                                       MIDIPendingNotices &out);
};

} // namespace orvel
