#pragma once

#include "model/note_event.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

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
    bool any() const { return m_soundingCount > 0; }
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
    enum class State : uint8_t { waiting, sounding, gone };
    using Key = std::pair<int64_t, qsizetype>; // (tick, position)
    // (pitch negated, position): the highest pitch, then the earliest
    // position. Sung notes and blank ones are ranked apart, sung first: a
    // song whose lyrics cut one held note after another ranks the few sung
    // notes, not every note held under them.
    using Rank = std::pair<int64_t, qsizetype>;

    // A binary heap, least first, in one block of memory: a large song's
    // notes pass through it without a node each, and a look at its top
    // reads what was read last. An entry is not taken out when its note
    // moves on; it is passed over once it comes to the top.
    template <typename T> class MinHeap {
      public:
        void push(const T &value)
        {
            m_items.push_back(value);
            std::push_heap(m_items.begin(), m_items.end(), std::greater<T>());
        }
        // Many entries at once (a visit that admits a whole song's notes):
        // added, then put in order in one pass when they outnumber the rest.
        template <typename Each> void pushAll(size_t count, Each each)
        {
            const size_t before = m_items.size();
            if (count < before / 4 + 16) {
                for (size_t i = 0; i < count; ++i)
                    push(each(i));
                return;
            }
            m_items.reserve(before + count);
            for (size_t i = 0; i < count; ++i)
                m_items.push_back(each(i));
            std::make_heap(m_items.begin(), m_items.end(), std::greater<T>());
        }
        void pop()
        {
            std::pop_heap(m_items.begin(), m_items.end(), std::greater<T>());
            m_items.pop_back();
        }
        const T &top() const { return m_items.front(); }
        bool empty() const { return m_items.empty(); }
        // Every entry, in no particular order.
        const std::vector<T> &items() const { return m_items; }

      private:
        std::vector<T> m_items;
    };

    // Whether the note may join at this start (it waits, and was not moved
    // since the entry was made); joining is then admit().
    bool joins(const Key &start) const
    {
        return m_states[start.second] == State::waiting &&
               m_spans[start.second].start == start.first;
    }
    void admit(qsizetype position);
    // Notes just admitted enter the end and target heaps.
    void enter(const std::vector<qsizetype> &joined);
    void retire(qsizetype position);
    // The best sounding note of the heap held past the tick, dropping the
    // entries of notes that are gone or end too soon.
    std::optional<qsizetype> bestHeld(MinHeap<Rank> &ranked, int64_t tick);
    bool endsLive(const Key &end) const
    {
        return m_states[end.second] == State::sounding && m_spans[end.second].end == end.first;
    }

    const QList<NoteEvent> &m_notes;
    QList<Span> m_spans;   // by position
    QList<State> m_states; // by position
    // (start, position) of the notes given at the start, ascending, and
    // how many of them a visit has passed.
    std::vector<Key> m_starts;
    size_t m_startsPassed = 0;
    MinHeap<Key> m_laterStarts; // of notes added or moved since
    MinHeap<Key> m_ends;        // (end, position) of the notes sounding
    MinHeap<Rank> m_rankedSung;  // the sung notes sounding, best lyric target first
    MinHeap<Rank> m_rankedBlank; // the blank ones
    qsizetype m_soundingCount = 0;
    int64_t m_tick = std::numeric_limits<int64_t>::min();
};

} // namespace orvel
