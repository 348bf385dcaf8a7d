/*
 * Finds runs of notes that carry on a sung note, writes the mark into their lyrics and builds one
 * notice per run. markRuns changes the notes and returns the runs as positions in the list;
 * reportRun looks the notes up by those positions, so the list must not be reordered in between.
 * The notes before placement serve only as a table of lengths, which decides between the two kinds
 * of notice.
 */
#include "import/midi/midi_melisma_marker.h"

#include "base/run_sort.h"
#include "import/midi/midi_conventions.h"
#include "import/midi/midi_import_notice_kinds.h"
#include "model/import_notice_kind.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace orvel {

namespace {

// Positions refer to the note list, not to the sorted order. A run is created with its first
// follower, so `followers` is never empty, which reportRun depends on.
struct Run {
    qsizetype anchor = 0;
    QList<qsizetype> followers;
};

QList<Run> markRuns(QList<NoteEvent> &notes, int64_t window)
{
    // At equal ticks the higher pitch comes first, which makes the lowest note of a chord the
    // neighbour of the next start.
    const auto earlier = [](const NoteEvent &x, const NoteEvent &y) {
        return x.tick != y.tick ? x.tick < y.tick : x.pitch > y.pitch;
    };
    QList<qsizetype> order(notes.size());
    std::iota(order.begin(), order.end(), 0);
    stableSortRuns(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return earlier(notes.at(a), notes.at(b));
    });

    QList<Run> runs;
    for (qsizetype k = 1; k < order.size(); ++k) {
        const NoteEvent &prev = notes.at(order.at(k - 1));
        NoteEvent &cur = notes[order.at(k)];
        // The next note must start at this end or overlap it by no more than the window. With a
        // window of 60 and an end at 480, starts at 420 and 480 qualify; 481 leaves a rest and 400
        // overlaps too far.
        const int64_t prevEnd = prev.endTick();
        // The only note starting at its tick: by start order, the previous
        // note starts earlier and the next one later.
        const auto startsAlone = [&] {
            return k + 1 == order.size() || notes.at(order.at(k + 1)).tick != cur.tick;
        };
        // The comparisons first: most neighbours fail them, before any text
        // is read.
        const bool follows = prev.tick < cur.tick && cur.tick <= prevEnd &&
                             prevEnd - cur.tick <= window && midi::isBlank(cur.lyric) &&
                             startsAlone() && !midi::isBlank(prev.lyric);
        if (!follows)
            continue;
        // The mark also makes this lyric non-blank, so the next note can follow this one in turn.
        // That is how a run grows beyond two notes, and why the notes are visited in start order.
        cur.lyric = QStringLiteral("ー");
        // If the previous note is the newest follower, the run continues; otherwise the previous
        // note becomes the anchor of a new run. One sung note and two blank ones in a row give one
        // run with two followers.
        if (!runs.isEmpty() && runs.last().followers.last() == order.at(k - 1))
            runs.last().followers.append(order.at(k));
        else
            runs.append(Run{order.at(k - 1), {order.at(k)}});
    }
    return runs;
}

MIDIPendingNotice reportRun(const QList<NoteEvent> &notes, const Run &run,
                            const QHash<QUuid, int64_t> &durations, int64_t window)
{
    const auto durationOf = [&](qsizetype position) {
        const NoteEvent &note = notes.at(position);
        return durations.value(note.id, note.duration);
    };
    QList<qsizetype> members{run.anchor};
    members += run.followers;
    const NoteEvent &anchor = notes.at(run.anchor);
    const NoteEvent &firstFollower = notes.at(run.followers.first());

    MIDIPendingNotice notice;
    notice.noteID = firstFollower.id;
    notice.tick = firstFollower.tick;
    notice.text = midi::trimmed(anchor.lyric);
    notice.count = run.followers.size();
    // The anchor is measured too, and a length equal to the window already counts as short.
    const bool allLong = std::all_of(members.cbegin(), members.cend(),
                                     [&](qsizetype m) { return durationOf(m) > window; });
    if (allLong) {
        notice.kind = MIDIImportNoticeKinds::midiMelisma();
        return notice;
    }

    // Ornament notes: the longest member is the main note the run merges into.
    qsizetype main = members.first();
    // Among equally long members the one with the lowest position in the list is chosen.
    for (qsizetype m : std::as_const(members)) {
        if (durationOf(m) > durationOf(main) || (durationOf(m) == durationOf(main) && m < main))
            main = m;
    }
    // The merged length uses the notes' current ends, not their lengths before placement. An
    // anchor starting at 0 with followers ending at 300 and 480 becomes 480 long.
    int64_t latestEnd = 0;
    QList<QUuid> followerIDs;
    for (qsizetype f : run.followers) {
        latestEnd = std::max(latestEnd, notes.at(f).endTick());
        followerIDs.append(notes.at(f).id);
    }
    QList<SuggestionAction> merge{SuggestionAction::setTiming({NoteTimingEdit{
                                      anchor.id, anchor.tick, latestEnd - anchor.tick}}),
                                  SuggestionAction::removeNotes(followerIDs)};
    // The anchor survives with its lyric and takes over the main note's pitch: from 62 to a main
    // note at 60 it is transposed by -2.
    if (notes.at(main).pitch != anchor.pitch)
        merge.append(
            SuggestionAction::transposeNotes({anchor.id}, notes.at(main).pitch - anchor.pitch));
    notice.kind = ImportNoticeKind::midiOrnamentNotes();
    notice.fixes = MIDIPendingNotice::constantFixes({MIDIPendingNotice::keepAsIs(), merge});
    return notice;
}

} // namespace

MIDIPendingNotices MIDIMelismaMarker::markMelismaNotes(QList<NoteEvent> &notes,
                                                       const QList<NoteEvent> &before,
                                                       int64_t ppq)
{
    const int64_t window = midi::placementWindow(ppq);
    const QList<Run> runs = markRuns(notes, window);
    MIDIPendingNotices notices;
    if (runs.isEmpty())
        return notices; // without the table over every note before placement
    QHash<QUuid, int64_t> durations;
    durations.reserve(before.size());
    // The first of a repeated identifier keeps its length.
    for (const NoteEvent &note : before)
        if (!durations.contains(note.id))
            durations.insert(note.id, note.duration);
    notices.reserve(runs.size());
    for (const Run &run : runs)
        notices.append(reportRun(notes, run, durations, window));
    return notices;
}

} // namespace orvel
