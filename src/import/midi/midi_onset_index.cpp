#include "import/midi/midi_onset_index.h"

#include <algorithm>
#include <iterator>

namespace orvel {

MIDIOnsetIndex::MIDIOnsetIndex(const QList<NoteEvent> &notes)
{
    for (qsizetype i = 0; i < notes.size(); ++i)
        m_starts[notes.at(i).tick].append(i);
}

const QList<qsizetype> &MIDIOnsetIndex::at(int64_t tick) const
{
    static const QList<qsizetype> none;
    const auto it = m_starts.find(tick);
    return it == m_starts.end() ? none : it->second;
}

QList<int64_t> MIDIOnsetIndex::startsWithin(int64_t low, int64_t high) const
{
    QList<int64_t> ticks;
    for (auto it = m_starts.lower_bound(low); it != m_starts.end() && it->first <= high; ++it)
        ticks.append(it->first);
    return ticks;
}

std::optional<int64_t> MIDIOnsetIndex::firstStartAfter(int64_t tick) const
{
    const auto it = m_starts.upper_bound(tick);
    if (it == m_starts.end())
        return std::nullopt;
    return it->first;
}

std::optional<int64_t> MIDIOnsetIndex::lastStartBefore(int64_t tick) const
{
    auto it = m_starts.lower_bound(tick);
    if (it == m_starts.begin())
        return std::nullopt;
    return std::prev(it)->first;
}

QList<int64_t> MIDIOnsetIndex::starts() const
{
    QList<int64_t> ticks;
    ticks.reserve(qsizetype(m_starts.size()));
    for (const auto &[tick, positions] : m_starts)
        ticks.append(tick);
    return ticks;
}

void MIDIOnsetIndex::add(qsizetype position, int64_t tick)
{
    QList<qsizetype> &positions = m_starts[tick];
    positions.insert(std::upper_bound(positions.begin(), positions.end(), position), position);
}

void MIDIOnsetIndex::moveAll(int64_t from, int64_t to)
{
    if (from == to)
        return;
    const auto it = m_starts.find(from);
    if (it == m_starts.end())
        return;
    const QList<qsizetype> moved = it->second;
    m_starts.erase(it);
    QList<qsizetype> &target = m_starts[to];
    QList<qsizetype> merged;
    merged.reserve(target.size() + moved.size());
    std::merge(target.cbegin(), target.cend(), moved.cbegin(), moved.cend(),
               std::back_inserter(merged));
    target = merged;
}

} // namespace orvel
