#include "import/midi/midi_singing_lines.h"

#include "base/checked_arithmetic.h"
#include "import/midi/midi_conventions.h"
#include "import/midi/midi_lyric_placement.h"
#include "model/imported_notes.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace orvel {

namespace {

// Notes by position in the part: the sorted references point into it.
class LineSorter {
  public:
    LineSorter(const QList<NoteEvent> &notes, const QList<int64_t> &lyricSources,
               int64_t tolerance)
        : m_notes(notes), m_sources(lyricSources), m_tolerance(tolerance)
    {
        for (int64_t number : lyricSources) {
            if (number < 0)
                continue;
            if (number >= qsizetype(m_useCount.size()))
                m_useCount.resize(size_t(number) + 1, 0);
            ++m_useCount[size_t(number)];
        }
    }

    qsizetype positionOf(const NoteEvent *note) const { return note - m_notes.constData(); }
    // The placement number of the note's lyric, negative for none.
    int64_t sourceOf(qsizetype position) const
    {
        return m_sources.value(position, MIDILyricPlacement::noSource);
    }
    int64_t useCount(int64_t source) const
    {
        return source < 0 ? 0 : m_useCount[size_t(source)];
    }

    bool singlySung(qsizetype position) const
    {
        return midi::hasSungLyric(m_notes.at(position)) && useCount(sourceOf(position)) == 1;
    }

    // Conflicts among the notes sorted by start, counted up to `enough`.
    int64_t conflicts(const QList<const NoteEvent *> &sorted, int64_t enough) const;
    // Positions by group, in start order.
    QList<QList<qsizetype>> groups(const QList<const NoteEvent *> &sorted) const;

  private:
    const QList<NoteEvent> &m_notes;
    const QList<int64_t> &m_sources;
    std::vector<int64_t> m_useCount; // by placement number
    int64_t m_tolerance;
};

int64_t LineSorter::conflicts(const QList<const NoteEvent *> &sorted, int64_t enough) const
{
    int64_t count = 0;
    // Only singly sung notes can take part in a conflict, so only they are
    // kept, by the tick from which they no longer overlap a later start: a
    // heap whose earliest tick is on top (the order of the others does not
    // matter, each is compared with every new note).
    using Active = std::pair<int64_t, qsizetype>; // (until, position)
    std::vector<Active> active;
    const auto later = [](const Active &a, const Active &b) { return a.first > b.first; };
    for (const NoteEvent *note : sorted) {
        const NoteEvent &n = *note;
        const qsizetype position = positionOf(note);
        while (!active.empty() && active.front().first <= n.tick) {
            std::pop_heap(active.begin(), active.end(), later);
            active.pop_back();
        }
        if (!singlySung(position))
            continue;
        for (const auto &[until, other] : active) {
            if (sourceOf(other) == sourceOf(position))
                continue;
            const NoteEvent &a = m_notes.at(other);
            const int64_t overlap = std::min(a.endTick(), n.endTick()) - n.tick;
            const int64_t shorter = std::min(a.duration, n.duration);
            if ((a.tick == n.tick || (a.tick < n.tick && 2 * overlap > shorter)) &&
                ++count >= enough)
                return count;
        }
        active.emplace_back(saturatingSub(n.endTick(), m_tolerance), position);
        std::push_heap(active.begin(), active.end(), later);
    }
    return count;
}

// A chord sung on one lyric placement stays together; every other note is
// a group of its own.
QList<QList<qsizetype>> LineSorter::groups(const QList<const NoteEvent *> &sorted) const
{
    QList<QList<qsizetype>> result;
    QHash<std::pair<int64_t, int64_t>, qsizetype> chordGroup; // (number, tick) -> group
    for (const NoteEvent *note : sorted) {
        const qsizetype position = positionOf(note);
        const int64_t source = sourceOf(position);
        if (useCount(source) >= 2) {
            const std::pair<int64_t, int64_t> key{source, note->tick};
            const auto found = chordGroup.constFind(key);
            if (found != chordGroup.cend()) {
                result[*found].append(position);
                continue;
            }
            chordGroup.insert(key, result.size());
        }
        result.append(QList<qsizetype>{position});
    }
    return result;
}

QList<NoteEvent> notesAt(const QList<NoteEvent> &notes, const QList<qsizetype> &positions)
{
    QList<NoteEvent> out;
    out.reserve(positions.size());
    for (qsizetype position : positions)
        out.append(notes.at(position));
    return out;
}

} // namespace

qsizetype MIDISingingLines::lineRepresentative(const QList<qsizetype> &group,
                                               const QList<NoteEvent> &notes,
                                               const QList<int64_t> &onOrder)
{
    const auto orderOf = [&](qsizetype position) {
        return onOrder.value(position, std::numeric_limits<int64_t>::max());
    };
    qsizetype best = group.first();
    for (qsizetype position : group) {
        if (orderOf(position) < orderOf(best) ||
            (orderOf(position) == orderOf(best) && notes.at(position).pitch > notes.at(best).pitch))
            best = position;
    }
    return best;
}

std::optional<MIDISingingLines::Separation>
MIDISingingLines::separateSingingLines(const QList<NoteEvent> &notes,
                                       const QList<int64_t> &lyricSources,
                                       const QList<int64_t> &onOrder, int64_t ppq)
{
    const int64_t tolerance = midi::placementWindow(ppq);
    // Sorted by reference: most files have no conflict, and the whole song
    // need not be copied and moved about to find that out.
    const QList<const NoteEvent *> sorted =
        notesSortedByReference(notes, [](const NoteEvent &a, const NoteEvent &b) {
            return a.tick != b.tick ? a.tick < b.tick : a.pitch > b.pitch;
        });
    const LineSorter sorter(notes, lyricSources, tolerance);
    if (sorter.conflicts(sorted, 2) < 2)
        return std::nullopt;

    // First fit: a group joins the first line free by its representative's
    // start. Starts only rise, so a line once free stays free until it takes
    // a group: the free lines are kept by number, the busy ones by their end.
    struct Line {
        QList<qsizetype> positions;
        int64_t end = 0;
    };
    QList<Line> lines;
    std::set<qsizetype> freeLines;
    std::multimap<int64_t, qsizetype> busyLines; // end -> line
    for (const QList<qsizetype> &group : sorter.groups(sorted)) {
        const NoteEvent &representative = notes.at(lineRepresentative(group, notes, onOrder));
        const int64_t start = saturatingAdd(representative.tick, tolerance);
        const auto nowFree = busyLines.upper_bound(start);
        for (auto it = busyLines.begin(); it != nowFree; ++it)
            freeLines.insert(it->second);
        busyLines.erase(busyLines.begin(), nowFree);
        qsizetype line = lines.size();
        if (freeLines.empty()) {
            lines.append({group, representative.endTick()});
        } else {
            line = *freeLines.begin();
            freeLines.erase(freeLines.begin());
            lines[line].positions += group;
            lines[line].end = representative.endTick();
        }
        busyLines.emplace(lines[line].end, line);
    }

    // Back into input order.
    for (Line &line : lines)
        std::sort(line.positions.begin(), line.positions.end());

    Separation separation;
    separation.main = notesAt(notes, lines.first().positions);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QList<NoteEvent> sung;
        for (qsizetype position : std::as_const(lines.at(i).positions)) {
            const NoteEvent &note = notes.at(position);
            if (midi::hasSungLyric(note))
                sung.append(note);
            else
                separation.accompaniment.append(note);
        }
        if (!sung.isEmpty())
            separation.others.append(sung);
    }
    const bool mainSings = std::any_of(separation.main.cbegin(), separation.main.cend(),
                                       [](const NoteEvent &n) { return midi::hasSungLyric(n); });
    if (separation.others.isEmpty() || !mainSings)
        return std::nullopt;
    return separation;
}

} // namespace orvel
