#include "import/midi/midi_sounding_notes.h"

#include <algorithm>

namespace orvel {

MIDISoundingNotes::MIDISoundingNotes(const QList<NoteEvent> &notes)
{
    m_spans.reserve(notes.size());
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
    }
    while (!m_sounding.empty() && m_sounding.begin()->first <= m_tick)
        m_sounding.erase(m_sounding.begin());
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

void MIDISoundingNotes::added(qsizetype position, int64_t start, int64_t end)
{
    if (position >= m_spans.size())
        m_spans.resize(position + 1);
    m_spans[position] = {start, end};
    m_waiting.emplace(start, position);
}

void MIDISoundingNotes::cutAtVisit(qsizetype position)
{
    Span &span = m_spans[position];
    m_sounding.erase(Key{span.end, position});
    span.end = m_tick;
}

void MIDISoundingNotes::moved(qsizetype position, int64_t start)
{
    Span &span = m_spans[position];
    if (m_waiting.erase(Key{span.start, position}) != 0)
        m_waiting.emplace(start, position);
    span.start = start;
}

} // namespace orvel
