#pragma once

#include "model/note_event.h"

#include <QList>

#include <cstdint>
#include <limits>
#include <memory_resource>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace orvel {

// Which notes sound at a tick, for ticks visited in rising order while the
// caller cuts, adds and moves notes (lyric placement away from note starts).
// A note sounds at a tick when it starts before it and ends after it; it
// joins when a visit passes its start and leaves when a visit reaches its
// end, so each visit costs a logarithm per note it admits or retires plus
// the notes it lists, never a walk over the whole song.
//
// The notes are read where they stand in the caller's list, which must
// outlive this and holds every position named here; a note's pitch and
// lyric are read when it joins and must not change while it sounds.
class MIDISoundingNotes {
  public:
    explicit MIDISoundingNotes(const QList<NoteEvent> &notes);

    // Moves to `tick`, which is never before the tick of the last visit.
    void visit(int64_t tick);

    // Positions, ascending, of the notes sounding at the visited tick that
    // end after `tick`.
    QList<qsizetype> endingAfter(int64_t tick) const;
    bool any() const { return !m_sounding.empty(); }
    // Whether the note sounds at the visited tick and ends after `tick`.
    bool holds(qsizetype position, int64_t tick) const;
    // Of the notes sounding at the visited tick that end after `tick`: the
    // sung ones when there are any, of those the highest pitch, then the
    // earliest position. None when no note is held that long. Found without
    // listing them, so a song of many long notes under many lyrics costs a
    // logarithm per lyric, not a walk over every held note. `tick` never
    // falls from one call to the next: a note passed over because it ends
    // by `tick` can be held for no later call and is no longer considered.
    std::optional<qsizetype> highestHeld(int64_t tick);

    // A note appended at `position`; it must start at or after the visited tick.
    void added(qsizetype position, int64_t start, int64_t end);
    // A sounding note now ends at the visited tick, so it sounds no more.
    void cutAtVisit(qsizetype position);
    // A note that has not started yet now starts at `start`, still not
    // before the visited tick.
    void moved(qsizetype position, int64_t start);

  private:
    struct Span {
        int64_t start = 0;
        int64_t end = 0;
    };
    using Key = std::pair<int64_t, qsizetype>; // (tick, position)
    // (blank lyric, pitch negated, position): sung notes first, then the
    // highest pitch, then the earliest position.
    using Rank = std::tuple<bool, int64_t, qsizetype>;

    void retire(qsizetype position);

    const QList<NoteEvent> &m_notes;
    QList<Span> m_spans; // by position
    QList<Rank> m_ranks; // by position, of the notes sounding
    // Every note passes through these sets once; their nodes come from one
    // pool, which hands a retired node to the next note, so a large song
    // neither allocates nor frees a block per note.
    std::pmr::unsynchronized_pool_resource m_nodes;
    std::pmr::set<Key> m_waiting{&m_nodes};  // (start, position) of notes not yet sounding
    std::pmr::set<Key> m_sounding{&m_nodes}; // (end, position) of notes sounding
    std::pmr::set<Rank> m_ranked{&m_nodes};  // the notes sounding, best lyric target first
    int64_t m_tick = std::numeric_limits<int64_t>::min();
};

} // namespace orvel
