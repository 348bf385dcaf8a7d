#include "import/midi/midi_onset_index.h"

#include <algorithm>
#include <iterator>

namespace orvel {

MIDIOnsetIndex::MIDIOnsetIndex(const QList<NoteEvent> &notes)
{
    // The notes mostly come in start order: a start after the last one goes
    // in at the end without a search.
    for (qsizetype i = 0; i < notes.size(); ++i)
        slotFor(notes.at(i).tick).positions.append(i);
}

MIDIOnsetIndex::Slot *MIDIOnsetIndex::find(int64_t tick) const
{
    Store &store = *m_store;
    if (store.last && store.lastTick == tick)
        return store.last;
    const auto it = store.starts.find(tick);
    if (it == store.starts.end())
        return nullptr;
    store.lastTick = tick;
    store.last = &it->second;
    return store.last;
}

MIDIOnsetIndex::Positions MIDIOnsetIndex::at(int64_t tick) const
{
    const Slot *slot = find(tick);
    if (!slot)
        return {};
    return {slot->positions.constData(), size_t(slot->positions.size())};
}

std::optional<int64_t> MIDIOnsetIndex::firstStartAfter(int64_t tick) const
{
    const auto it = m_store->starts.upper_bound(tick);
    if (it == m_store->starts.end())
        return std::nullopt;
    return it->first;
}

std::optional<int64_t> MIDIOnsetIndex::lastStartBefore(int64_t tick) const
{
    auto it = m_store->starts.lower_bound(tick);
    if (it == m_store->starts.begin())
        return std::nullopt;
    return std::prev(it)->first;
}

QList<int64_t> MIDIOnsetIndex::starts() const
{
    QList<int64_t> ticks;
    ticks.reserve(qsizetype(m_store->starts.size()));
    for (const auto &[tick, positions] : m_store->starts)
        ticks.append(tick);
    return ticks;
}

MIDIOnsetIndex::Slot &MIDIOnsetIndex::slotFor(int64_t tick)
{
    const auto hint = !m_store->starts.empty() && std::prev(m_store->starts.end())->first < tick
                          ? m_store->starts.end()
                          : m_store->starts.lower_bound(tick);
    Slot &slot = m_store->starts.try_emplace(hint, tick)->second;
    m_store->lastTick = tick;
    m_store->last = &slot;
    return slot;
}

void MIDIOnsetIndex::addGiven(int64_t tick, std::span<const qsizetype> positions)
{
    Slot &slot = slotFor(tick);
    for (qsizetype position : positions)
        slot.positions.insert(
            std::upper_bound(slot.positions.cbegin(), slot.positions.cend(), position), position);
    slot.given = true;
}

void MIDIOnsetIndex::moveAll(int64_t from, int64_t to)
{
    if (from == to)
        return;
    m_store->last = nullptr; // its node may move or go
    auto node = m_store->starts.extract(from);
    if (node.empty())
        return;
    const auto target = m_store->starts.find(to);
    if (target == m_store->starts.end()) {
        // The usual case: the notes move to a tick where none started.
        node.key() = to;
        node.mapped().given = false;
        m_store->starts.insert(std::move(node));
        return;
    }
    // Merged in place: moving one of these arrays onto another that holds
    // its items on the heap loses that memory in the Qt we build against.
    const auto &moved = node.mapped().positions;
    auto &kept = target->second.positions;
    const qsizetype middle = kept.size();
    kept.append(moved.constData(), moved.size());
    std::inplace_merge(kept.begin(), kept.begin() + middle, kept.end());
}

void MIDIOnsetIndex::markGiven(int64_t tick)
{
    if (Slot *slot = find(tick))
        slot->given = true;
}

bool MIDIOnsetIndex::isGiven(int64_t tick) const
{
    const Slot *slot = find(tick);
    return slot && slot->given;
}

} // namespace orvel
