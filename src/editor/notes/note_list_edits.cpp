/*
 * Computes the note lists that result from pasting, adding, cutting, moving and joining notes.
 * Pasted copies keep the order of the clipboard, and `withNotesAdded` brings them among a track's
 * notes in tick order. After a single note's tick changes, `restoreOrderAround` rotates that note
 * back into place; both list types go through one template. `mergeSelected` plans its walk on a
 * sorted copy of the selected notes but writes each change to the stored list, found by
 * identifier. Tick offsets and gaps use saturating arithmetic, so extreme ticks stop at the
 * integer limits instead of wrapping round.
 */
#include "editor/notes/note_list_edits.h"

#include "base/checked_arithmetic.h"
#include "base/record_id.h"
#include "model/ticks.h"
#include "validation/validation_helpers.h"

#include <algorithm>

namespace orvel {

QList<NoteEvent> NoteListEdits::pastedCopies(const QList<NoteEvent> &clipboard, int64_t playhead)
{
    // With no notes, `min_element` would return `cend()`, which must not be dereferenced below.
    if (clipboard.isEmpty())
        return {};
    const auto earliest = std::min_element(clipboard.cbegin(), clipboard.cend(),
                                           ValidationHelpers::noteStartsEarlier);
    // Negative when the playhead lies before the copied notes: with notes at 960 and 1440 and the
    // playhead at 480 the offset is -480, and the copies land on 480 and 960.
    const int64_t offset = saturatingSub(playhead, earliest->tick);
    QList<NoteEvent> copies;
    copies.reserve(clipboard.size());
    // Taken by value, so the clipboard keeps its own identifiers and ticks for the next paste.
    for (NoteEvent note : clipboard) {
        note.id = RecordID::make();
        note.tick = clampTick(saturatingAdd(note.tick, offset));
        copies.append(note);
    }
    return copies;
}

NoteList NoteListEdits::withNotesAdded(const NoteList &notes, QList<NoteEvent> added)
{
    const auto noteStartsEarlier = &ValidationHelpers::noteStartsEarlier;
    if (added.isEmpty())
        return notes;
    NoteList result = notes;
    // The merge below is only defined for two sorted inputs, so when either is out of order the
    // joined list is sorted as a whole.
    if (!std::is_sorted(notes.cbegin(), notes.cend(), noteStartsEarlier) ||
        !std::is_sorted(added.cbegin(), added.cend(), noteStartsEarlier)) {
        QList<NoteEvent> all = notes.toList();
        all.append(added);
        ValidationHelpers::sortNotesByTick(all);
        result.replaceWith(all);
        return result;
    }
    // A note on the tick of an added one stays before it, as in a stable sort.
    const qsizetype split =
        std::upper_bound(notes.cbegin(), notes.cend(), added.constFirst(), noteStartsEarlier) - notes.cbegin();
    // Holds the notes that can change place. With notes at 0, 480 and 960 and one added at 480,
    // `split` is 2: the first two stay put and the tail becomes the added note, then 960.
    QList<NoteEvent> tail;
    tail.reserve(notes.size() - split + added.size());
    // On equal ticks `std::merge` takes from its first range, so existing notes must be passed
    // before the added ones. Moving out of `added` is possible because it is this function's own
    // parameter.
    std::merge(notes.cbegin() + split, notes.cend(), std::make_move_iterator(added.begin()),
               std::make_move_iterator(added.end()), std::back_inserter(tail), noteStartsEarlier);
    result.remove(split, notes.size() - split);
    result.append(std::move(tail));
    return result;
}

std::optional<std::pair<NoteEvent, NoteEvent>> NoteListEdits::splitHalves(const NoteEvent &note,
                                                                          int64_t at)
{
    const int64_t end = note.endTick();
    // A cut on either edge would leave one half with no length.
    if (at <= note.tick || at >= end)
        return std::nullopt;
    NoteEvent first = note;
    // A note from 480 to 1440 cut at 720 gives a first half of 240 ticks and a second half of 720.
    first.duration = at - note.tick;
    NoteEvent second = note;
    second.id = RecordID::make();
    second.tick = at;
    second.duration = end - at;
    return std::pair{first, second};
}

namespace {

template <typename Notes> bool restoreOrder(Notes &notes, qsizetype index)
{
    // Reading through a const reference keeps a `QList` from detaching, so a note that is already
    // in order costs no copy of shared data.
    const Notes &held = notes;
    const int64_t tick = held[index].tick;
    // Both comparisons are strict, so a note that shares a tick with its neighbour stays where it
    // is.
    const bool beforePrevious = index > 0 && held[index - 1].tick > tick;
    const bool afterNext = index + 1 < held.size() && held[index + 1].tick < tick;
    if (!beforePrevious && !afterNext)
        return false;
    // The note moves to where a stable sort by tick would put it: behind the
    // notes already on its new tick when it moved back, ahead of them when
    // it moved on. Only the notes it passes shift by one, so a step of a
    // drag costs the notes it crosses, not the track.
    const auto startsAfter = [](int64_t t, const NoteEvent &note) { return t < note.tick; };
    const auto startsBefore = [](const NoteEvent &note, int64_t t) { return note.tick < t; };
    if (beforePrevious) {
        // Ticks 0, 480, 960, 240 with index 3 give `to` = 1, and the rotation yields 0, 240, 480,
        // 960. The target is kept as an index because `notes.begin()` may detach and leave
        // iterators taken from `held` pointing at the old data.
        const qsizetype to = std::upper_bound(held.begin(), held.begin() + index, tick, startsAfter) - held.begin();
        std::rotate(notes.begin() + to, notes.begin() + index, notes.begin() + index + 1);
    } else {
        // Ticks 0, 700, 480, 960 with index 1 give `to` = 3, one past the last note to be passed,
        // and the rotation yields 0, 480, 700, 960.
        const qsizetype to = std::lower_bound(held.begin() + index + 1, held.end(), tick, startsBefore) - held.begin();
        std::rotate(notes.begin() + index, notes.begin() + index + 1, notes.begin() + to);
    }
    return true;
}

} // namespace

bool NoteListEdits::restoreOrderAround(QList<NoteEvent> &notes, qsizetype index)
{
    return restoreOrder(notes, index);
}

bool NoteListEdits::restoreOrderAround(NoteList &notes, qsizetype index)
{
    return restoreOrder(notes, index);
}

QSet<QUuid> NoteListEdits::mergeSelected(QList<NoteEvent> &notes, const QSet<QUuid> &selected,
                                         int64_t ppq)
{
    // Holds copies in time order, so the neighbours read from it stay unaffected by the edits made
    // to `notes` during the walk.
    QList<NoteEvent> walk;
    for (const NoteEvent &note : std::as_const(notes)) {
        if (selected.contains(note.id))
            walk.append(note);
    }
    ValidationHelpers::sortNotesByTick(walk);
    QSet<QUuid> absorbed;
    if (walk.size() < 2)
        return absorbed;

    // At 480 ppq this is 7 ticks; below 64 ppq the division would give 0, so 1 is used.
    const int64_t tolerance = ppq >= 64 ? ppq / 64 : 1;
    const auto storedIndex = [&notes](const QUuid &id) -> qsizetype {
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (notes[i].id == id)
                return i;
        }
        return -1;
    };

    NoteEvent current = walk.first();
    for (qsizetype k = 1; k < walk.size(); ++k) {
        const NoteEvent &next = walk[k];
        // Negative when the two notes overlap, which always passes the tolerance test.
        const int64_t gap = saturatingSub(next.tick, current.endTick());
        // A gap that is too wide skips the linear search. Both that case and a missing identifier
        // give -1, and a new chain starts at `next`.
        const qsizetype at = gap > tolerance ? -1 : storedIndex(current.id);
        if (at < 0) {
            current = next;
            continue;
        }
        NoteEvent &stored = notes[at];
        if (next.pitch == stored.pitch) {
            // Slur and breath belong to the end of a note, so they come from whichever note ends
            // last; on equal ends the later note wins.
            if (next.endTick() >= stored.endTick()) {
                stored.hasBreathAfter = next.hasBreathAfter;
                stored.slurToNext = next.slurToNext;
            }
            // The larger end is used so that a note lying inside the stored one does not shorten
            // it. A stored note from 0 to 480 joined with one from 470 to 900 lasts 900 ticks.
            stored.duration =
                saturatingSub(std::max(stored.endTick(), next.endTick()), stored.tick);
            absorbed.insert(next.id);
            current = stored; // later notes are measured against the new end
        } else {
            // The two pitches are sung on without a break, so a breath between them is cleared
            // along with setting the slur.
            stored.slurToNext = true;
            stored.hasBreathAfter = false;
            current = next;
        }
    }
    // Removal waits until the walk is over, so no index or reference into `notes` shifts while the
    // loop uses it.
    if (!absorbed.isEmpty())
        notes.removeIf([&absorbed](const NoteEvent &note) { return absorbed.contains(note.id); });
    return absorbed;
}

} // namespace orvel
