#pragma once
// The note-list arithmetic behind the editor's paste, split and merge, and
// its order rule: a track's notes stay in ascending tick, and notes with
// equal ticks keep their relative order. Pure functions of their arguments.
#include "model/note_event.h"
#include "model/note_list.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>

namespace orvel {

class NoteListEdits {
  public:
    // Copies with fresh identifiers, the earliest landing on `playhead` and
    // the rest keeping their distance; no tick goes below 0 or past the
    // tick ceiling.
    static QList<NoteEvent> pastedCopies(const QList<NoteEvent> &clipboard, int64_t playhead);

    // `notes` with `added` among them in tick order, as a stable sort of
    // `added` appended to `notes` gives. When both are in order already (a
    // track and the copies of a paste) the two are merged, and the notes
    // before the first added one keep their chunks, still shared with the
    // list they came from.
    static NoteList withNotesAdded(const NoteList &notes, QList<NoteEvent> added);

    // The note cut at `at`: the first half keeps the identifier, the second
    // gets a fresh one; both keep every other field. None unless `at` lies
    // strictly inside the note.
    static std::optional<std::pair<NoteEvent, NoteEvent>> splitHalves(const NoteEvent &note,
                                                                      int64_t at);

    // Puts note `index` back in tick order after it was replaced, the other
    // notes being in order, only when its tick now breaks the order with a
    // neighbour (an equal tick does not); the result is that of a stable
    // sort. True when it moved.
    static bool restoreOrderAround(QList<NoteEvent> &notes, qsizetype index);
    static bool restoreOrderAround(NoteList &notes, qsizetype index);

    // Walks the selected notes of `notes` in time order and joins each to
    // the next selected one when they touch, overlap or leave a gap of at
    // most max(1, ppq / 64) ticks: the same pitch merges into the earlier
    // note (which keeps its identifier, lyric and velocity and takes the
    // later note's slur and breath when that ends at or after it), a
    // different pitch gets a slur. Returns the absorbed identifiers, which
    // are removed from `notes`; nothing is re-sorted.
    static QSet<QUuid> mergeSelected(QList<NoteEvent> &notes, const QSet<QUuid> &selected,
                                     int64_t ppq);
};

} // namespace orvel
