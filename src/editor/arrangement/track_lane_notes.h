#pragma once

#include "model/note_list.h"

#include <QList>

#include <cstdint>
#include <vector>

namespace orvel {

// A lane's notes prepared for drawing: ordered by start tick (equal ticks
// keep their order), the pitch range, and for every position the latest end
// among the notes up to it. With those a paint finds the notes that can
// reach its window by binary search, so its cost follows what is visible,
// not the length of the track. Kept per track until its notes change.
class TrackLaneNotes
{
public:
    TrackLaneNotes() = default;
    explicit TrackLaneNotes(const NoteList &notes);

    // Whether `notes` are the notes this was built from.
    bool isBuiltFrom(const NoteList &notes) const { return m_source == notes; }

    const QList<NoteEvent> &sorted() const { return m_sorted; }
    bool isEmpty() const { return m_sorted.isEmpty(); }
    int64_t lowestPitch() const { return m_lowest; }
    int64_t highestPitch() const { return m_highest; }

    // First position whose note, or an earlier one, ends at or after `tick`.
    qsizetype firstReaching(int64_t tick) const;
    // First position whose note starts at or after `tick`.
    qsizetype firstStartingFrom(int64_t tick) const;
    // First position whose note starts after `tick`.
    qsizetype firstStartingAfter(int64_t tick) const;

private:
    NoteList m_source;
    QList<NoteEvent> m_sorted;
    std::vector<int64_t> m_latestEnd;
    int64_t m_lowest = 0;
    int64_t m_highest = 0;
};

} // namespace orvel
