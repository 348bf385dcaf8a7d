#pragma once
// Searches of a note list in tick order, by start tick. Both take a list
// sorted by `tick` (CanvasSongIndex hands out such lists).
#include "model/note_list.h"

#include <cstdint>

namespace orvel {

// Index of the first note whose tick is at least `tick`; the list's count
// when none is, 0 for an empty list.
qsizetype firstNoteIndexAtOrAfterTick(const NoteList &notes, int64_t tick);

// Index of the first note whose tick is greater than `tick`; the list's count
// when none is, 0 for an empty list.
qsizetype firstNoteIndexAfterTick(const NoteList &notes, int64_t tick);

} // namespace orvel
