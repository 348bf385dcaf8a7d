#pragma once

#include "model/note_event.h"

#include <QList>

#include <cstdint>
#include <map>
#include <optional>

namespace orvel {

// Where notes start: the positions (ascending) of the notes starting at each
// tick, and the distinct start ticks in order. Kept in step with the notes
// as lyric placement cuts notes and pulls their starts.
class MIDIOnsetIndex {
  public:
    MIDIOnsetIndex() = default;
    explicit MIDIOnsetIndex(const QList<NoteEvent> &notes);

    // Positions of the notes starting at the tick, ascending; empty when none.
    const QList<qsizetype> &at(int64_t tick) const;
    bool has(int64_t tick) const { return m_starts.count(tick) != 0; }
    int64_t countAt(int64_t tick) const { return at(tick).size(); }

    // The distinct start ticks within low...high, ascending.
    QList<int64_t> startsWithin(int64_t low, int64_t high) const;
    // The first start tick after the tick.
    std::optional<int64_t> firstStartAfter(int64_t tick) const;
    // The last start tick before the tick.
    std::optional<int64_t> lastStartBefore(int64_t tick) const;
    // Every distinct start tick, ascending.
    QList<int64_t> starts() const;

    // A note added at the end of the note list, starting at the tick.
    void add(qsizetype position, int64_t tick);
    // Every note that started at `from` now starts at `to`.
    void moveAll(int64_t from, int64_t to);

  private:
    std::map<int64_t, QList<qsizetype>> m_starts;
};

} // namespace orvel
