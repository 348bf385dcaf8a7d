#pragma once

#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

// NEUTRINO sings one note at a time. When lyric-bearing notes of one part
// overlap often enough to be two melodies (a duet on one channel, a
// counter-melody), the part is sorted into its first line, the further sung
// lines and the lyric-less notes of those lines. No note is changed.
class MIDISingingLines {
  public:
    struct Separation {
        QList<NoteEvent> main;          // every note of the first line, input order
        QList<QList<NoteEvent>> others; // further lines, lyric-bearing notes only
        QList<NoteEvent> accompaniment; // the lyric-less notes of the further lines
    };

    MIDISingingLines() = delete;

    // Nothing when the part holds one line: fewer than two conflicts, where a
    // conflict is two singly sung notes of different placements starting
    // together or overlapping by more than half the shorter one.
    static std::optional<Separation> separateSingingLines(const QList<NoteEvent> &notes,
                                                          const QHash<QUuid, int64_t> &lyricSources,
                                                          const QHash<QUuid, int64_t> &onOrder,
                                                          int64_t ppq);

    // The earliest-struck note of a chord (higher pitch, then the earlier
    // note, where the note-on order ties); `group` must not be empty.
    static const NoteEvent &lineRepresentative(const QList<NoteEvent> &group,
                                               const QHash<QUuid, int64_t> &onOrder);
};

} // namespace orvel
