/*
 * Answers whether a track has a note starting in a tick range, reusing the last answer for that
 * track index while the note list and range stay the same.
 */
#include "editor/transport/note_start_in_range_cache.h"

#include <algorithm>

namespace orvel {

namespace {

bool anyNoteStartsIn(const NoteList &notes, int64_t from, int64_t to)
{
    return std::any_of(notes.cbegin(), notes.cend(),
                       [&](const NoteEvent &n) { return n.tick >= from && n.tick < to; });
}

} // namespace

bool NoteStartInRangeCache::hasNoteStartingIn(qsizetype trackIndex, const NoteList &notes,
                                              int64_t from, int64_t to)
{
    // A negative index has no slot to keep an answer in, so the notes are walked each time.
    if (trackIndex < 0)
        return anyNoteStartsIn(notes, from, to);
    if (trackIndex >= m_tracks.size())
        m_tracks.resize(trackIndex + 1);
    Answer &kept = m_tracks[trackIndex];
    if (!kept.known || kept.from != from || kept.to != to || !kept.notes.isSharedWith(notes)) {
        kept.found = anyNoteStartsIn(notes, from, to);
        // The next call's isSharedWith test compares against this stored list, so it must be
        // replaced together with the answer.
        kept.notes = notes;
        kept.from = from;
        kept.to = to;
        kept.known = true;
    }
    return kept.found;
}

} // namespace orvel
