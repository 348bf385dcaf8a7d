#include "editor/arrangement/track_lane_notes.h"

#include "base/checked_arithmetic.h"

#include <algorithm>

namespace orvel {

TrackLaneNotes::TrackLaneNotes(const NoteList &notes) : m_source(notes), m_sorted(notes.toList())
{
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
    m_latestEnd.reserve(static_cast<std::size_t>(m_sorted.size()));
    int64_t latest = kInt64Min;
    for (const NoteEvent &note : std::as_const(m_sorted)) {
        latest = std::max(latest, saturatingAdd(note.tick, note.duration));
        m_latestEnd.push_back(latest);
    }
    if (!m_sorted.isEmpty()) {
        const auto [low, high] = std::minmax_element(
            m_sorted.cbegin(), m_sorted.cend(),
            [](const NoteEvent &a, const NoteEvent &b) { return a.pitch < b.pitch; });
        m_lowest = low->pitch;
        m_highest = high->pitch;
    }
}

qsizetype TrackLaneNotes::firstReaching(int64_t tick) const
{
    return std::lower_bound(m_latestEnd.cbegin(), m_latestEnd.cend(), tick) - m_latestEnd.cbegin();
}

qsizetype TrackLaneNotes::firstStartingFrom(int64_t tick) const
{
    return std::lower_bound(m_sorted.cbegin(), m_sorted.cend(), tick,
                            [](const NoteEvent &note, int64_t t) { return note.tick < t; })
           - m_sorted.cbegin();
}

qsizetype TrackLaneNotes::firstStartingAfter(int64_t tick) const
{
    return std::upper_bound(m_sorted.cbegin(), m_sorted.cend(), tick,
                            [](int64_t t, const NoteEvent &note) { return t < note.tick; })
           - m_sorted.cbegin();
}

} // namespace orvel
