#pragma once

#include "model/note_event.h"

#include <QList>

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
    // `lyricSources` and `onOrder` are parallel to `notes`: the placement
    // number of each note's lyric (negative: none) and its note-on order; a
    // note past the end of either has none.
    static std::optional<Separation> separateSingingLines(const QList<NoteEvent> &notes,
                                                          const QList<int64_t> &lyricSources,
                                                          const QList<int64_t> &onOrder,
                                                          int64_t ppq);

    // Of a chord, given by positions in `notes`: the position of its
    // earliest-struck note (higher pitch, then the earlier note, where the
    // note-on order ties; a note without an order counts as struck last).
    // `group` must not be empty.
    static qsizetype lineRepresentative(const QList<qsizetype> &group,
                                        const QList<NoteEvent> &notes,
                                        const QList<int64_t> &onOrder);
};

} // namespace orvel
