#include "import/midi/midi_sounding_notes.h"

#include "import/midi/midi_conventions.h"

#include <algorithm>

namespace orvel {

MIDISoundingNotes::MIDISoundingNotes(const QList<NoteEvent> &notes) : m_notes(notes)
{
    m_spans.reserve(notes.size());
    m_ranks.resize(notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i) {
        m_spans.append({notes.at(i).tick, notes.at(i).endTick()});
        m_waiting.emplace(notes.at(i).tick, i);
    }
}

void MIDISoundingNotes::visit(int64_t tick)
{
    m_tick = std::max(m_tick, tick);
    while (!m_waiting.empty() && m_waiting.begin()->first < m_tick) {
        const qsizetype position = m_waiting.begin()->second;
        m_waiting.erase(m_waiting.begin());
        m_sounding.emplace(m_spans.at(position).end, position);
        const NoteEvent &note = m_notes.at(position);
        m_ranks[position] = Rank{midi::isBlank(note.lyric), -note.pitch, position};
        m_ranked.insert(m_ranks.at(position));
    }
    while (!m_sounding.empty() && m_sounding.begin()->first <= m_tick)
        retire(m_sounding.begin()->second);
}

void MIDISoundingNotes::retire(qsizetype position)
{
    if (m_sounding.erase(Key{m_spans.at(position).end, position}) != 0)
        m_ranked.erase(m_ranks.at(position));
}

QList<qsizetype> MIDISoundingNotes::endingAfter(int64_t tick) const
{
    QList<qsizetype> positions;
    const auto from =
        m_sounding.upper_bound(Key{tick, std::numeric_limits<qsizetype>::max()});
    for (auto it = from; it != m_sounding.end(); ++it)
        positions.append(it->second);
    std::sort(positions.begin(), positions.end());
    return positions;
}

bool MIDISoundingNotes::holds(qsizetype position, int64_t tick) const
{
    if (position < 0 || position >= m_spans.size())
        return false;
    const Span &span = m_spans.at(position);
    return span.start < m_tick && span.end > m_tick && span.end > tick;
}

std::optional<qsizetype> MIDISoundingNotes::highestHeld(int64_t tick)
{
    while (!m_ranked.empty()) {
        const qsizetype position = std::get<2>(*m_ranked.begin());
        if (m_spans.at(position).end > tick)
            return position;
        m_ranked.erase(m_ranked.begin()); // it still sounds, but too briefly for any lyric
    }
    return std::nullopt;
}

void MIDISoundingNotes::added(qsizetype position, int64_t start, int64_t end)
{
    if (position >= m_spans.size()) {
        m_spans.resize(position + 1);
        m_ranks.resize(position + 1);
    }
    m_spans[position] = {start, end};
    m_waiting.emplace(start, position);
}

void MIDISoundingNotes::cutAtVisit(qsizetype position)
{
    retire(position);
    m_spans[position].end = m_tick;
}

void MIDISoundingNotes::moved(qsizetype position, int64_t start)
{
    Span &span = m_spans[position];
    if (m_waiting.erase(Key{span.start, position}) != 0)
        m_waiting.emplace(start, position);
    span.start = start;
}

} // namespace orvel
