#pragma once

#include "model/note_event.h"

#include <QList>
#include <QVarLengthArray>

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>

namespace orvel {

// Where notes start: the positions (ascending) of the notes starting at each
// tick, and the distinct start ticks in order. Kept in step with the notes
// as lyric placement cuts notes and pulls their starts. A start can be
// marked as given a lyric; the mark belongs to the tick and stays there.
class MIDIOnsetIndex {
  public:
    // Positions of the notes starting at one tick, ascending. Valid until
    // the index changes.
    using Positions = std::span<const qsizetype>;

    MIDIOnsetIndex() : MIDIOnsetIndex(QList<NoteEvent>{}) {}
    explicit MIDIOnsetIndex(const QList<NoteEvent> &notes);

    // Positions of the notes starting at the tick; empty when none.
    Positions at(int64_t tick) const;
    bool has(int64_t tick) const { return find(tick) != nullptr; }
    int64_t countAt(int64_t tick) const { return int64_t(at(tick).size()); }

    // Calls visit(tick) for each distinct start tick within low...high, ascending.
    template <typename Visit> void forEachStartWithin(int64_t low, int64_t high, Visit visit) const
    {
        const auto &starts = m_store->starts;
        for (auto it = starts.lower_bound(low); it != starts.end() && it->first <= high; ++it)
            visit(it->first);
    }
    // The first start tick after the tick.
    std::optional<int64_t> firstStartAfter(int64_t tick) const;
    // The last start tick before the tick.
    std::optional<int64_t> lastStartBefore(int64_t tick) const;
    // Every distinct start tick, ascending.
    QList<int64_t> starts() const;

    // Notes added at the end of the note list (ascending), starting at the
    // tick, which is marked given.
    void addGiven(int64_t tick, std::span<const qsizetype> positions);
    // Every note that started at `from` now starts at `to`; `to` keeps its
    // mark, or has none when no note started there.
    void moveAll(int64_t from, int64_t to);

    // Marks a start as given a lyric; nothing when no note starts there.
    void markGiven(int64_t tick);
    bool isGiven(int64_t tick) const;

  private:
    // Nearly every tick starts one or two notes, held in the map's own node:
    // a large song's index then costs one node per tick, not two allocations,
    // and a look-up reads one place in memory.
    struct Slot {
        QVarLengthArray<qsizetype, 2> positions;
        bool given = false;
    };
    // The nodes come from a pool of their own, in large blocks, and go back
    // to it as a whole: a large song's index is not a node per tick spread
    // over the heap, each freed on its own. Held apart so the index moves
    // without its nodes changing hands. The slot last found or made is kept
    // at hand: a held note cut at one lyric after another is looked up at
    // the start the last cut made.
    struct Store {
        std::pmr::unsynchronized_pool_resource pool;
        std::pmr::map<int64_t, Slot> starts{&pool};
        int64_t lastTick = 0;
        Slot *last = nullptr;
    };

    // The slot of the tick, or null.
    Slot *find(int64_t tick) const;
    // The slot of the tick, made when absent; a tick after every start (as
    // cuts made in rising order give) goes in at the end without a search.
    Slot &slotFor(int64_t tick);

    std::unique_ptr<Store> m_store = std::make_unique<Store>();
};

} // namespace orvel
