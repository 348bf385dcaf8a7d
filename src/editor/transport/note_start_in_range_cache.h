#pragma once

#include "model/note_list.h"

#include <QList>

#include <cstdint>

namespace orvel {

// Whether a track has a note starting inside a tick range, kept between
// calls: the mixdown items of the menus ask on every menu opening and every
// menu key, and the answer walks the track's notes. Each track's answer is
// kept with the notes and the range it was found for, so it is walked again
// only when its notes changed (a list that is not the very same, shared one)
// or the range moved.
class NoteStartInRangeCache
{
public:
    // True when a note of `notes`, the notes of the track at `trackIndex`,
    // starts at `from` or later and before `to`.
    bool hasNoteStartingIn(qsizetype trackIndex, const NoteList &notes, int64_t from, int64_t to);

private:
    struct Answer
    {
        NoteList notes;
        int64_t from = 0;
        int64_t to = 0;
        bool found = false;
        bool known = false;
    };

    QList<Answer> m_tracks;
};

} // namespace orvel
