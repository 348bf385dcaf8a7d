#include "editor/arrangement/track_lane_notes.h"

#include "base/checked_arithmetic.h"

#include <algorithm>

namespace orvel {

namespace {

bool startsEarlier(const TrackLaneNotes::Note &a, const TrackLaneNotes::Note &b)
{
    return a.tick < b.tick;
}

// The drawing order: by start tick, then by the place in the track, which
// is what a stable sort by tick gives and makes every note's place unique.
bool drawnBefore(const TrackLaneNotes::Note &a, const TrackLaneNotes::Note &b)
{
    return a.tick < b.tick || (a.tick == b.tick && a.index < b.index);
}

bool drawnAlike(const NoteEvent &a, const NoteEvent &b)
{
    return a.tick == b.tick && a.duration == b.duration && a.pitch == b.pitch;
}

} // namespace

int64_t TrackLaneNotes::Note::endTick() const
{
    return saturatingAdd(tick, duration);
}

TrackLaneNotes::TrackLaneNotes(const NoteList &notes) : m_source(notes)
{
    m_sorted.reserve(notes.size());
    qsizetype index = 0;
    for (const NoteEvent &note : notes)
        m_sorted.append({note.tick, note.duration, note.pitch, index++});
    // Tracks mostly keep their notes in time order, and an edit mostly adds
    // its notes at the end: only what follows the ordered start is sorted,
    // then merged in, which keeps equal ticks in the track's order.
    const auto begin = m_sorted.begin();
    const auto end = m_sorted.end();
    const auto ordered = std::is_sorted_until(begin, end, startsEarlier);
    if (ordered != end) {
        std::stable_sort(ordered, end, startsEarlier);
        std::inplace_merge(begin, ordered, end, startsEarlier);
    }
    m_latestEnd.resize(static_cast<std::size_t>(m_sorted.size()));
    refreshLatestEnd(0, m_sorted.size() - 1);
    refreshPitchRange();
}

std::optional<TrackLaneNotes::Change> TrackLaneNotes::patch(const NoteList &notes)
{
    if (notes.size() != m_source.size())
        return std::nullopt;
    QList<qsizetype> moved;
    for (qsizetype start = 0; start < notes.size(); start += NoteList::chunkSize) {
        // Every chunk of a note list but the last is full, so the notes from
        // `start` on to the chunk's end lie in one chunk in both lists; a
        // chunk the two share is at the same address in both, and a chunk an
        // edit copied is not, while both lists hold theirs.
        if (&notes.at(start) == &m_source.at(start))
            continue;
        const qsizetype end = std::min(notes.size(), start + NoteList::chunkSize);
        for (qsizetype i = start; i < end; ++i) {
            if (drawnAlike(m_source.at(i), notes.at(i)))
                continue;
            if (moved.size() == kPatchLimit)
                return std::nullopt;
            moved.append(i);
        }
    }
    const NoteList before = m_source;
    m_source = notes;
    Change change;
    if (moved.isEmpty())
        return change;

    const int64_t lowest = m_lowest;
    const int64_t highest = m_highest;
    bool extremeMoved = false;
    qsizetype low = m_sorted.size();
    qsizetype high = -1;
    for (qsizetype i : std::as_const(moved)) {
        const qsizetype from = positionOf(before.at(i).tick, i);
        widen(change, from);
        const Note &old = m_sorted.at(from);
        extremeMoved = extremeMoved || old.pitch == m_lowest || old.pitch == m_highest;
        const NoteEvent &now = notes.at(i);
        m_sorted[from] = {now.tick, now.duration, now.pitch, i};
        const qsizetype to = settle(from);
        widen(change, to);
        low = std::min({low, from, to});
        high = std::max({high, from, to});
    }
    refreshLatestEnd(low, high);
    if (extremeMoved) {
        refreshPitchRange();
    } else {
        for (qsizetype i : std::as_const(moved)) {
            m_lowest = std::min(m_lowest, notes.at(i).pitch);
            m_highest = std::max(m_highest, notes.at(i).pitch);
        }
    }
    change.whole = m_lowest != lowest || m_highest != highest;
    return change;
}

qsizetype TrackLaneNotes::positionOf(int64_t tick, qsizetype index) const
{
    const Note key{tick, 0, 0, index};
    return std::lower_bound(m_sorted.cbegin(), m_sorted.cend(), key, drawnBefore) - m_sorted.cbegin();
}

qsizetype TrackLaneNotes::settle(qsizetype position)
{
    const Note moving = m_sorted.at(position);
    const qsizetype size = m_sorted.size();
    const auto data = m_sorted.begin();
    if (position + 1 < size && drawnBefore(m_sorted.at(position + 1), moving)) {
        const auto place = std::lower_bound(data + position + 1, data + size, moving, drawnBefore);
        std::rotate(data + position, data + position + 1, place);
        return (place - data) - 1;
    }
    if (position > 0 && drawnBefore(moving, m_sorted.at(position - 1))) {
        const auto place = std::upper_bound(data, data + position, moving, drawnBefore);
        std::rotate(place, data + position, data + position + 1);
        return place - data;
    }
    return position;
}

void TrackLaneNotes::widen(Change &change, qsizetype position) const
{
    // A note's body, the line from the previous note's end to its start and
    // the line from its end to the next note's start.
    const Note &note = m_sorted.at(position);
    int64_t from = note.tick;
    int64_t to = note.endTick();
    if (position > 0) {
        const int64_t previousEnd = m_sorted.at(position - 1).endTick();
        from = std::min(from, previousEnd);
        to = std::max(to, previousEnd);
    }
    if (position + 1 < m_sorted.size())
        to = std::max(to, m_sorted.at(position + 1).tick);
    if (!change.any) {
        change.any = true;
        change.fromTick = from;
        change.toTick = to;
        return;
    }
    change.fromTick = std::min(change.fromTick, from);
    change.toTick = std::max(change.toTick, to);
}

void TrackLaneNotes::refreshLatestEnd(qsizetype from, qsizetype through)
{
    // Past the notes that moved, the latest end is what it was as soon as it
    // meets its old value once.
    int64_t latest = from > 0 ? m_latestEnd[static_cast<std::size_t>(from - 1)] : kInt64Min;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < m_sorted.size(); ++i) {
        latest = std::max(latest, m_sorted.at(i).endTick());
        int64_t &stored = m_latestEnd[static_cast<std::size_t>(i)];
        if (i > through && stored == latest)
            break;
        stored = latest;
    }
}

void TrackLaneNotes::refreshPitchRange()
{
    m_lowest = 0;
    m_highest = 0;
    if (m_sorted.isEmpty())
        return;
    const auto [low, high] = std::minmax_element(
        m_sorted.cbegin(), m_sorted.cend(), [](const Note &a, const Note &b) { return a.pitch < b.pitch; });
    m_lowest = low->pitch;
    m_highest = high->pitch;
}

qsizetype TrackLaneNotes::firstReaching(int64_t tick) const
{
    return std::lower_bound(m_latestEnd.cbegin(), m_latestEnd.cend(), tick) - m_latestEnd.cbegin();
}

qsizetype TrackLaneNotes::firstStartingFrom(int64_t tick) const
{
    return std::lower_bound(m_sorted.cbegin(), m_sorted.cend(), tick,
                            [](const Note &note, int64_t t) { return note.tick < t; })
           - m_sorted.cbegin();
}

qsizetype TrackLaneNotes::firstStartingAfter(int64_t tick) const
{
    return std::upper_bound(m_sorted.cbegin(), m_sorted.cend(), tick,
                            [](int64_t t, const Note &note) { return t < note.tick; })
           - m_sorted.cbegin();
}

} // namespace orvel
