#include "import/midi/midi_singing_lines.h"

#include "base/checked_arithmetic.h"
#include "import/midi/midi_conventions.h"
#include "model/imported_notes.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace orvel {

namespace {

class LineSorter {
  public:
    LineSorter(const QHash<QUuid, int64_t> &lyricSources, int64_t tolerance)
        : m_sources(lyricSources), m_tolerance(tolerance)
    {
        for (int64_t number : lyricSources)
            ++m_useCount[number];
    }

    bool singlySung(const NoteEvent &note) const
    {
        const auto source = m_sources.constFind(note.id);
        return midi::hasSungLyric(note) && source != m_sources.cend() &&
               m_useCount.value(*source) == 1;
    }

    // Conflicts among the notes sorted by start, counted up to `enough`.
    int64_t conflicts(const QList<const NoteEvent *> &sorted, int64_t enough) const;
    QList<QList<NoteEvent>> groups(const QList<const NoteEvent *> &sorted) const;

  private:
    const QHash<QUuid, int64_t> &m_sources;
    QHash<int64_t, int64_t> m_useCount;
    int64_t m_tolerance;
};

int64_t LineSorter::conflicts(const QList<const NoteEvent *> &sorted, int64_t enough) const
{
    int64_t count = 0;
    // Only singly sung notes can take part in a conflict, so only they are
    // kept, by the tick from which they no longer overlap a later start.
    std::multimap<int64_t, const NoteEvent *> active;
    for (const NoteEvent *note : sorted) {
        const NoteEvent &n = *note;
        active.erase(active.begin(), active.upper_bound(n.tick));
        if (!singlySung(n))
            continue;
        for (const auto &[until, a] : active) {
            if (m_sources.value(a->id) == m_sources.value(n.id))
                continue;
            const int64_t overlap = std::min(a->endTick(), n.endTick()) - n.tick;
            const int64_t shorter = std::min(a->duration, n.duration);
            if ((a->tick == n.tick || (a->tick < n.tick && 2 * overlap > shorter)) &&
                ++count >= enough)
                return count;
        }
        active.emplace(saturatingSub(n.endTick(), m_tolerance), &n);
    }
    return count;
}

// A chord sung on one lyric placement stays together; every other note is
// a group of its own.
QList<QList<NoteEvent>> LineSorter::groups(const QList<const NoteEvent *> &sorted) const
{
    QList<QList<NoteEvent>> result;
    QHash<std::pair<int64_t, int64_t>, qsizetype> chordGroup; // (number, tick) -> group
    for (const NoteEvent *each : sorted) {
        const NoteEvent &note = *each;
        const auto source = m_sources.constFind(note.id);
        if (source != m_sources.cend() && m_useCount.value(*source) >= 2) {
            const std::pair<int64_t, int64_t> key{*source, note.tick};
            const auto found = chordGroup.constFind(key);
            if (found != chordGroup.cend()) {
                result[*found].append(note);
                continue;
            }
            chordGroup.insert(key, result.size());
        }
        result.append({note});
    }
    return result;
}

} // namespace

const NoteEvent &MIDISingingLines::lineRepresentative(const QList<NoteEvent> &group,
                                                      const QHash<QUuid, int64_t> &onOrder)
{
    const auto orderOf = [&](const NoteEvent &note) {
        return onOrder.value(note.id, std::numeric_limits<int64_t>::max());
    };
    const NoteEvent *best = &group.first();
    for (const NoteEvent &note : group) {
        if (orderOf(note) < orderOf(*best) ||
            (orderOf(note) == orderOf(*best) && note.pitch > best->pitch))
            best = &note;
    }
    return *best;
}

std::optional<MIDISingingLines::Separation>
MIDISingingLines::separateSingingLines(const QList<NoteEvent> &notes,
                                       const QHash<QUuid, int64_t> &lyricSources,
                                       const QHash<QUuid, int64_t> &onOrder, int64_t ppq)
{
    const int64_t tolerance = midi::placementWindow(ppq);
    // Sorted by reference: most files have no conflict, and the whole song
    // need not be copied and moved about to find that out.
    const QList<const NoteEvent *> sorted =
        notesSortedByReference(notes, [](const NoteEvent &a, const NoteEvent &b) {
            return a.tick != b.tick ? a.tick < b.tick : a.pitch > b.pitch;
        });
    const LineSorter sorter(lyricSources, tolerance);
    if (sorter.conflicts(sorted, 2) < 2)
        return std::nullopt;

    // First fit: a group joins the first line free by its representative's
    // start. Starts only rise, so a line once free stays free until it takes
    // a group: the free lines are kept by number, the busy ones by their end.
    struct Line {
        QList<NoteEvent> notes;
        int64_t end = 0;
    };
    QList<Line> lines;
    std::set<qsizetype> freeLines;
    std::multimap<int64_t, qsizetype> busyLines; // end -> line
    for (const QList<NoteEvent> &group : sorter.groups(sorted)) {
        const NoteEvent &representative = lineRepresentative(group, onOrder);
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
            lines[line].notes += group;
            lines[line].end = representative.endTick();
        }
        busyLines.emplace(lines[line].end, line);
    }

    // Back into input order; a repeated identifier takes its later index.
    QHash<QUuid, qsizetype> position;
    for (qsizetype i = 0; i < notes.size(); ++i)
        position.insert(notes.at(i).id, i);
    for (Line &line : lines) {
        std::stable_sort(line.notes.begin(), line.notes.end(),
                         [&](const NoteEvent &a, const NoteEvent &b) {
                             return position.value(a.id) < position.value(b.id);
                         });
    }

    Separation separation;
    separation.main = lines.first().notes;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QList<NoteEvent> sung;
        for (const NoteEvent &note : std::as_const(lines.at(i).notes)) {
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
