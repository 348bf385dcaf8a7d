/*
 * Keeps the held notes with an index over the sorted starts and heaps for later starts, ends and
 * lyric targets. A visit admits notes whose start has passed, queues them by end and rank, then
 * retires those whose end is reached; the queries answer for that tick. Edits never search the
 * heaps: they change a note's span or state, and an entry that no longer agrees is skipped when
 * met.
 */
#include "import/midi/midi_sounding_notes.h"

#include "import/midi/midi_conventions.h"

namespace orvel {

MIDISoundingNotes::MIDISoundingNotes(const QList<NoteEvent> &notes) : m_notes(notes)
{
    m_spans.reserve(notes.size());
    m_states.fill(State::waiting, notes.size());
    m_starts.reserve(size_t(notes.size()));
    for (qsizetype i = 0; i < notes.size(); ++i) {
        m_spans.append({notes.at(i).tick, notes.at(i).endTick()});
        m_starts.emplace_back(notes.at(i).tick, i);
    }
    std::sort(m_starts.begin(), m_starts.end());
}

void MIDISoundingNotes::visit(int64_t tick)
{
    m_tick = std::max(m_tick, tick);
    // The order in which notes join does not matter: the heaps order them.
    // They join in a batch, which may be the whole song at the first lyric.
    std::vector<qsizetype> joining;
    const auto join = [&](const Key &start) {
        if (joins(start)) {
            admit(start.second); // once: a start moved back is listed twice
            joining.push_back(start.second);
        }
    };
    // Strictly before: a note starting at the visited tick does not sound yet. With starts 0, 480
    // and 960, a first visit to 480 admits only the first note and leaves m_startsPassed at 1 for
    // the next visit.
    for (; m_startsPassed < m_starts.size() && m_starts[m_startsPassed].first < m_tick;
         ++m_startsPassed)
        join(m_starts[m_startsPassed]);
    while (!m_laterStarts.empty() && m_laterStarts.top().first < m_tick) {
        const Key start = m_laterStarts.top();
        m_laterStarts.pop();
        join(start);
    }
    if (!joining.empty())
        enter(joining);
    // Runs after enter(), so a note that began and ended since the last visit is queued first and
    // leaves at once: one spanning 100 to 200 is admitted and retired by a single visit to 300.
    while (!m_ends.empty() && m_ends.top().first <= m_tick) {
        const Key end = m_ends.top();
        m_ends.pop();
        if (endsLive(end))
            retire(end.second);
    }
}

void MIDISoundingNotes::admit(qsizetype position)
{
    m_states[position] = State::sounding;
    ++m_soundingCount;
}

void MIDISoundingNotes::enter(const std::vector<qsizetype> &joined)
{
    m_ends.pushAll(joined.size(),
                   [&](size_t i) { return Key{m_spans[joined[i]].end, joined[i]}; });
    std::vector<qsizetype> sung;
    std::vector<qsizetype> blank;
    for (qsizetype position : joined)
        (midi::isBlank(m_notes.at(position).lyric) ? blank : sung).push_back(position);
    // Pitch is negated because the least entry comes to the top: 72 and 60 become -72 and -60, so
    // 72 wins.
    const auto rankOf = [&](const std::vector<qsizetype> &positions) {
        return [&](size_t i) { return Rank{-m_notes.at(positions[i]).pitch, positions[i]}; };
    };
    m_rankedSung.pushAll(sung.size(), rankOf(sung));
    m_rankedBlank.pushAll(blank.size(), rankOf(blank));
}

void MIDISoundingNotes::retire(qsizetype position)
{
    if (m_states[position] != State::sounding)
        return;
    m_states[position] = State::gone;
    --m_soundingCount;
}

QList<qsizetype> MIDISoundingNotes::endingAfter(int64_t tick) const
{
    QList<qsizetype> positions;
    for (const Key &end : m_ends.items()) {
        if (end.first > tick && endsLive(end))
            positions.append(end.second);
    }
    // The heap's storage is only partly ordered, so ascending positions need a sort.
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

std::optional<qsizetype> MIDISoundingNotes::bestHeld(MinHeap<Rank> &ranked, int64_t tick)
{
    while (!ranked.empty()) {
        const qsizetype position = ranked.top().second;
        if (m_states[position] == State::sounding && m_spans.at(position).end > tick)
            return position;
        // Gone, or still sounding but too briefly for any lyric from here on.
        ranked.pop();
    }
    return std::nullopt;
}

std::optional<qsizetype> MIDISoundingNotes::highestHeld(int64_t tick)
{
    if (const std::optional<qsizetype> sung = bestHeld(m_rankedSung, tick))
        return sung;
    return bestHeld(m_rankedBlank, tick);
}

void MIDISoundingNotes::added(qsizetype position, int64_t start, int64_t end)
{
    if (position >= m_spans.size()) {
        m_spans.resize(position + 1);
        // Positions skipped by the resize are marked gone, so they cannot join.
        m_states.resize(position + 1, State::gone);
    }
    m_spans[position] = {start, end};
    m_states[position] = State::waiting;
    m_laterStarts.push({start, position});
}

void MIDISoundingNotes::cutAtVisit(qsizetype position)
{
    // The note's heap entries stay behind; its gone state makes later lookups pass over them.
    retire(position);
    m_spans[position].end = m_tick;
}

void MIDISoundingNotes::moved(qsizetype position, int64_t start)
{
    Span &span = m_spans[position];
    // The old entry stays queued but fails joins(), which compares it with the span: moved from
    // 480 to 500, the note joins through the 500 entry alone.
    if (m_states[position] == State::waiting && span.start != start)
        m_laterStarts.push({start, position});
    span.start = start;
}

} // namespace orvel
