/*
 * Turns the records left by lyric placement (overflowing texts, cut notes, pulled notes) into
 * pending notices, each carrying a function that yields its repair actions when called. For each
 * kind of record, one method builds a lookup over the notes and hands over to an append method,
 * which also accepts a lookup made beforehand, so one lookup can serve several record lists. The
 * notes passed in must already show the result of placement, because the proposed timings are
 * computed from their present ticks and ends. A record whose notes cannot be found gives no
 * notice.
 */
#include "import/midi/midi_lyric_repair_notices.h"

#include "base/app_language.h"
#include "import/midi/midi_conventions.h"
#include "import/midi/midi_import_notice_kinds.h"
#include "import/midi/midi_onset_index.h"
#include "model/import_notice_kind.h"

#include <algorithm>
#include <limits>

namespace orvel {

namespace {

using Fixes = MIDIPendingNotice::Fixes;

// The split that sings the chord's sung notes one after another from the
// chord's tick, then the note with what is left of its length, then the
// overflowing texts on short notes at its end; empty when the note is too
// short to hold them all.
struct OverflowSplit {
    QList<SuggestionAction> actions;
    // Kept apart from the actions because adding notes needs a track, which is known only when the
    // notice's fixes are requested.
    QList<NoteSpec> added;
};

OverflowSplit overflowSplit(const NoteEvent &n, const QList<NoteEvent> &sungChord,
                            const QList<QUuid> &silentChord, const QStringList &texts, int64_t ppq)
{
    const int64_t k = sungChord.size();
    const int64_t e = texts.size();
    const int64_t pieces = k + e + 1;
    OverflowSplit split;
    // Every piece needs at least one tick. This check also keeps the rest below at one tick or
    // more.
    if (n.duration < pieces)
        return split;
    // Short pieces last at most a sixteenth note, and the note itself keeps the remainder. With
    // ppq 480, duration 1920, one sung chord note and two texts, there are 4 pieces: unit is
    // min(480, 120) = 120 and rest is 1920 - 3 * 120 = 1560. The chord note sings at +0, the note
    // at +120, and the texts at +1680 and +1800, ending at the old end, +1920.
    const int64_t unit = std::max<int64_t>(1, std::min(n.duration / pieces, ppq / 4));
    const int64_t rest = n.duration - (k + e) * unit;
    QList<NoteTimingEdit> timing;
    for (int64_t i = 0; i < k; ++i)
        timing.append({sungChord.at(i).id, n.tick + i * unit, unit});
    timing.append({n.id, n.tick + k * unit, rest});
    split.actions.append(SuggestionAction::setTiming(timing));
    // Notes without a lyric keep their start and length, so on this track they would overlap the
    // notes now sung in sequence.
    if (!silentChord.isEmpty())
        split.actions.append(SuggestionAction::moveNotesToNewTrack(
            silentChord, MIDILyricRepairNotices::accompanimentTrackName()));
    for (int64_t j = 0; j < e; ++j)
        split.added.append({n.tick + k * unit + rest + j * unit, unit, n.pitch, texts.at(j)});
    return split;
}

} // namespace

// overflowSplit calls this while the notice is being built, so the track name in the action is
// settled then, not when the fix is chosen.
QString MIDILyricRepairNotices::accompanimentTrackName()
{
    return AppLanguage::shared().localized(QStringLiteral("伴奏（和音から移した音）"));
}

MIDIPendingNotices
MIDILyricRepairNotices::lyricOverflowNotices(const QList<MIDILyricPlacement::Overflow> &overflow,
                                             const QList<NoteEvent> &notes, int64_t ppq,
                                             const QHash<QUuid, int64_t> &onOrder)
{
    MIDIPendingNotices notices;
    if (!overflow.isEmpty()) // without the tables over every note
        appendLyricOverflowNotices(overflow, MIDINoteLookup(notes), ppq, onOrder, notices);
    return notices;
}

void MIDILyricRepairNotices::appendLyricOverflowNotices(
    const QList<MIDILyricPlacement::Overflow> &overflow, const MIDINoteLookup &lookup,
    int64_t ppq, const QHash<QUuid, int64_t> &onOrder, MIDIPendingNotices &notices)
{
    if (overflow.isEmpty())
        return;
    const QList<NoteEvent> &notes = lookup.notes();
    // The index holds positions in this same list, so one index serves all records and its
    // positions can be used directly on notes.
    const MIDIOnsetIndex starts(notes);
    for (const MIDILyricPlacement::Overflow &record : overflow) {
        const NoteEvent *n = lookup.find(record.noteID, record.position);
        if (!n || record.texts.isEmpty())
            continue;
        QList<NoteEvent> sungChord;
        QList<QUuid> silentChord;
        for (qsizetype position : starts.at(n->tick)) {
            const NoteEvent &other = notes.at(position);
            if (other.id == n->id)
                continue;
            // Sung chord notes get a turn in the split, while silent ones are only moved away, so
            // their ids are enough.
            if (midi::hasSungLyric(other))
                sungChord.append(other);
            else
                silentChord.append(other.id);
        }
        const auto orderOf = [&](const NoteEvent &note) {
            // A note with no known note-on order sorts after those that have one.
            return onOrder.value(note.id, std::numeric_limits<int64_t>::max());
        };
        // This order becomes the singing order in overflowSplit. Equal or unknown note-on orders
        // fall back to the higher pitch first, as in the placer's chords.
        std::stable_sort(
            sungChord.begin(), sungChord.end(), [&](const NoteEvent &a, const NoteEvent &b) {
                return orderOf(a) != orderOf(b) ? orderOf(a) < orderOf(b) : a.pitch > b.pitch;
            });
        const bool inChord = !sungChord.isEmpty() || !silentChord.isEmpty();
        const OverflowSplit split = overflowSplit(*n, sungChord, silentChord, record.texts, ppq);

        MIDIPendingNotice notice;
        notice.kind = inChord ? MIDIImportNoticeKinds::midiLyricOverflowInChord()
                              : MIDIImportNoticeKinds::midiLyricOverflow();
        notice.noteID = n->id;
        notice.tick = n->tick;
        notice.text = record.texts.join(QStringLiteral("・"));
        notice.count = record.texts.size();
        // The split is captured by value, since the function outlives this loop pass and the note
        // pointer it was computed from.
        notice.fixes = [split](std::optional<int64_t> track) {
            // Without the track, or without room for the split, the first
            // button has nothing to do and is not offered.
            QList<SuggestionAction> first;
            if (track && !split.actions.isEmpty()) {
                first = split.actions;
                first.append(SuggestionAction::addNotes(*track, split.added));
            }
            return Fixes{first, {SuggestionAction::keepAsIs()}};
        };
        notices.append(std::move(notice));
    }
}

MIDIPendingNotices
MIDILyricRepairNotices::lyricWithoutOnsetNotices(const QList<MIDILyricPlacement::Cut> &cuts,
                                                 const QList<NoteEvent> &notes)
{
    MIDIPendingNotices notices;
    if (!cuts.isEmpty())
        appendLyricWithoutOnsetNotices(cuts, MIDINoteLookup(notes), notices);
    return notices;
}

void MIDILyricRepairNotices::appendLyricWithoutOnsetNotices(
    const QList<MIDILyricPlacement::Cut> &cuts, const MIDINoteLookup &notes,
    MIDIPendingNotices &notices)
{
    for (const MIDILyricPlacement::Cut &record : cuts) {
        const NoteEvent *a = notes.find(record.cutID, record.cutPosition);
        // Both halves of the cut must still be there: joining needs the start of the first and the
        // end of the second.
        const NoteEvent *b = a ? notes.find(record.addedID, record.addedPosition) : nullptr;
        if (!a || !b)
            continue;
        // Discarding the lyric joins the two pieces into one note again.
        const NoteTimingEdit joined{a->id, a->tick, std::max<int64_t>(1, b->endTick() - a->tick)};
        // For halves at 0 to 240 and 240 to 960, the joined timing is tick 0 with duration 960.
        const QUuid addedID = b->id;
        MIDIPendingNotice notice;
        notice.kind = ImportNoticeKind::midiLyricWithoutOnset();
        notice.noteID = b->id;
        notice.tick = b->tick;
        notice.text = record.text;
        notice.count = record.count;
        // Discarding takes two steps, lengthening the first half and removing the second; either
        // alone would leave an overlap or a gap. Only copied values are captured, and the track is
        // not needed.
        notice.fixes = [joined, addedID](std::optional<int64_t>) {
            return Fixes{MIDIPendingNotice::keepAsIs(),
                         {SuggestionAction::setTiming({joined}),
                          SuggestionAction::removeNotes({addedID})}};
        };
        notices.append(std::move(notice));
    }
}

MIDIPendingNotices
MIDILyricRepairNotices::lyricMovedNoteNotices(const QList<MIDILyricPlacement::Moved> &moved,
                                              const QList<NoteEvent> &notes)
{
    MIDIPendingNotices notices;
    if (!moved.isEmpty())
        appendLyricMovedNoteNotices(moved, MIDINoteLookup(notes), notices);
    return notices;
}

void MIDILyricRepairNotices::appendLyricMovedNoteNotices(
    const QList<MIDILyricPlacement::Moved> &moved, const MIDINoteLookup &notes,
    MIDIPendingNotices &notices)
{
    for (const MIDILyricPlacement::Moved &record : moved) {
        // The place is kept because notes that are not found are skipped, after which an index
        // into this list would no longer match the record's oldTicks.
        QList<std::pair<const NoteEvent *, qsizetype>> found; // the note and its place in the record
        for (qsizetype k = 0; k < record.ids.size(); ++k) {
            if (const NoteEvent *note = notes.find(record.ids.at(k), record.positions.value(k, -1)))
                found.append({note, k});
        }
        if (found.isEmpty())
            continue;
        MIDIPendingNotice notice;
        notice.kind = MIDIImportNoticeKinds::midiLyricMovedNote();
        notice.noteID = found.first().first->id;
        notice.tick = record.tick;
        notice.text = record.text;
        notice.count = record.count;
        // Discarding the lyric puts the notes back where they started; without
        // a lyric to give them back there is nothing to offer.
        if (!record.restoreLyric) {
            // This happens, for instance, when a lyric of a single part had no note start before
            // it to take a vowel from.
            notice.fixes = MIDIPendingNotice::constantFixes({MIDIPendingNotice::keepAsIs(), {}});
            notices.append(std::move(notice));
            continue;
        }
        QList<NoteTimingEdit> starts; // of the found notes, before the pull
        starts.reserve(found.size());
        for (const auto &[m, k] : std::as_const(found)) {
            // The pull moved the start but kept the end, so measuring from the old tick gives back
            // the old length. A note at 960 to 1440 pulled to 720 now lasts 720 ticks; restoring
            // it gives tick 960 and duration 1440 - 960 = 480. If the old tick is missing, the
            // present one is used and the start stays put.
            const int64_t tick = record.oldTicks.value(k, m->tick);
            starts.append({m->id, tick, std::max<int64_t>(1, m->endTick() - tick)});
        }
        // Every note of the pulled chord gets its own old start back, but all of them receive the
        // same lyric.
        notice.fixes = [starts, lyric = *record.restoreLyric](std::optional<int64_t>) {
            QList<SuggestionAction> restore;
            for (const NoteTimingEdit &start : starts) {
                restore.append(SuggestionAction::setTiming({start}));
                restore.append(SuggestionAction::setLyrics({NoteLyricEdit{start.id, lyric}}));
            }
            return Fixes{MIDIPendingNotice::keepAsIs(), restore};
        };
        notices.append(std::move(notice));
    }
}

} // namespace orvel
