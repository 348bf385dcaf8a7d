#pragma once

#include "import/midi/midi_lyric_placement.h"
#include "import/midi/midi_note_lookup.h"
#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>

namespace orvel {

// Turns what lyric placement recorded about a line's notes into notices
// whose fixes finish or undo its work: lyrics that did not fit on a note,
// held notes cut at a lyric, and notes pulled back to a lyric in a rest.
// Records whose notes are not among the given notes raise nothing. A large
// line raises a cut or pull notice per note, each kept until the song's
// tracks are final: these keep only the few values their fixes need and
// make the action lists when the notice is filed.
class MIDILyricRepairNotices {
  public:
    MIDILyricRepairNotices() = delete;

    static MIDIPendingNotices
    lyricOverflowNotices(const QList<MIDILyricPlacement::Overflow> &overflow,
                         const QList<NoteEvent> &notes, int64_t ppq,
                         const QHash<QUuid, int64_t> &onOrder);
    static MIDIPendingNotices lyricWithoutOnsetNotices(const QList<MIDILyricPlacement::Cut> &cuts,
                                                       const QList<NoteEvent> &notes);
    static MIDIPendingNotices lyricMovedNoteNotices(const QList<MIDILyricPlacement::Moved> &moved,
                                                    const QList<NoteEvent> &notes);

    // The same passes over the lookup's notes, appending to `out`: a caller
    // that runs several of them over one line shares one lookup.
    static void appendLyricOverflowNotices(const QList<MIDILyricPlacement::Overflow> &overflow,
                                           const MIDINoteLookup &notes, int64_t ppq,
                                           const QHash<QUuid, int64_t> &onOrder,
                                           MIDIPendingNotices &out);
    static void appendLyricWithoutOnsetNotices(const QList<MIDILyricPlacement::Cut> &cuts,
                                               const MIDINoteLookup &notes,
                                               MIDIPendingNotices &out);
    static void appendLyricMovedNoteNotices(const QList<MIDILyricPlacement::Moved> &moved,
                                            const MIDINoteLookup &notes, MIDIPendingNotices &out);

    // The name of the track that receives notes moved out of chords.
    static QString accompanimentTrackName();
};

} // namespace orvel
