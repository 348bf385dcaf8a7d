/*
 * Finds positions in a tick-sorted note list by binary search. Among ticks 0, 480, 480, 960,
 * searching for 480 gives 1 and 3, the half-open range of notes starting there.
 */
#include "editor/canvas/canvas_note_search.h"

#include <algorithm>

namespace orvel {

qsizetype firstNoteIndexAtOrAfterTick(const NoteList &notes, int64_t tick)
{
    const auto found = std::partition_point(notes.cbegin(), notes.cend(),
                                            [tick](const NoteEvent &note) { return note.tick < tick; });
    return found - notes.cbegin();
}

qsizetype firstNoteIndexAfterTick(const NoteList &notes, int64_t tick)
{
    const auto found = std::partition_point(notes.cbegin(), notes.cend(),
                                            [tick](const NoteEvent &note) { return note.tick <= tick; });
    return found - notes.cbegin();
}

} // namespace orvel
