#pragma once

#include "model/note_event.h"

#include <QList>
#include <QVarLengthArray>

#include <cstdint>
#include <map>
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

    MIDIOnsetIndex() = default;
    explicit MIDIOnsetIndex(const QList<NoteEvent> &notes);

    // Positions of the notes starting at the tick; empty when none.
    Positions at(int64_t tick) const;
    bool has(int64_t tick) const { return m_starts.contains(tick); }
    int64_t countAt(int64_t tick) const { return int64_t(at(tick).size()); }

    // Calls visit(tick) for each distinct start tick within low...high, ascending.
    template <typename Visit> void forEachStartWithin(int64_t low, int64_t high, Visit visit) const
    {
        for (auto it = m_starts.lower_bound(low); it != m_starts.end() && it->first <= high; ++it)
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
    // a large song's index then costs one allocation per tick, not two, and
    // a look-up reads one place in memory.
    struct Slot {
        QVarLengthArray<qsizetype, 2> positions;
        bool given = false;
    };
    // The slot of the tick, made when absent; a tick after every start (as
    // cuts made in rising order give) goes in at the end without a search.
    Slot &slotFor(int64_t tick);

    std::map<int64_t, Slot> m_starts;
};

} // namespace orvel
