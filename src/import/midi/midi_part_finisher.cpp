/*
 * Turns the notes and lyric events of one part into finished tracks. Lyrics are placed first; the
 * notes may then be separated into lines, and a sung line gives up its rolled-chord companions and
 * has its tiny gaps closed and its melismas and elisions handled before it fills a track. Findings
 * gather in one pending list, with fixes built later from a track index. The placement's records
 * feed those findings, so they must outlive the last line's passes. A part that needs more tracks
 * than there is room for gives no result.
 */
#include "import/midi/midi_part_finisher.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/huge_pages.h"
#include "base/run_sort.h"
#include "import/midi/midi_conventions.h"
#include "import/midi/midi_import_notice_kinds.h"
#include "import/midi/midi_lyric_placer.h"
#include "import/midi/midi_lyric_repair_notices.h"
#include "import/midi/midi_melisma_marker.h"
#include "import/midi/midi_singing_lines.h"
#include "import/midi/midi_syllable_notices.h"
#include "model/import_notice_kind.h"
#include "model/imported_notes.h"

#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

using Fixes = MIDIPendingNotice::Fixes;

void appendNormalized(const QList<NoteEvent> &notes, MusicTrack &track)
{
    appendNormalizedImportedNotes(notes, ImportedNoteSource::midi, track.notes);
}

// Fills the track from a finished line. The notices raised from
// `firstNotice` on name notes of the line; when every note of the line made
// it into the track they are filed under it now, which spares the search by
// note over the whole song once the tracks are final.
void fillTrack(MusicTrack &track, const QList<NoteEvent> &line, MIDIPendingNotices &pending,
               qsizetype firstNotice)
{
    appendNormalized(line, track);
    // The comparison of sizes works because the track came in without notes. When some notes were
    // left out, the notices keep no track here, as the note they name may be one of those missing.
    if (track.notes.size() != line.size())
        return;
    for (qsizetype k = firstNotice; k < pending.size(); ++k) {
        MIDIPendingNotice &notice = pending[k];
        // A notice that already names a track keeps it; one without a note says nothing about this
        // line.
        if (notice.noteID && !notice.trackID)
            notice.trackID = track.id;
    }
}

bool anySung(const QList<NoteEvent> &notes)
{
    return std::any_of(notes.cbegin(), notes.cend(), midi::hasSungLyric);
}

QList<NoteSpec> specsOf(const QList<NoteEvent> &notes, bool keepLyrics)
{
    QList<NoteSpec> specs;
    for (const NoteEvent &note : notes)
        specs.append({note.tick, note.duration, note.pitch, keepLyrics ? note.lyric : QString()});
    return specs;
}

QList<QUuid> idsOf(const QList<NoteEvent> &notes)
{
    QList<QUuid> ids;
    for (const NoteEvent &note : notes)
        ids.append(note.id);
    return ids;
}

// The note-on order of the part's notes by identifier.
QHash<QUuid, int64_t> onOrderByID(const MIDIPartFinisher::Part &part)
{
    QHash<QUuid, int64_t> order;
    // The shorter list sets the limit, so a note without a recorded note-on order simply has no
    // entry.
    const qsizetype count = std::min(part.notes.size(), part.onOrder.size());
    order.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        order.insert(part.notes.at(i).id, part.onOrder.at(i));
    return order;
}

// What the later passes of every line read of the part.
struct PartContext {
    // Held by reference: the placement must outlive the context, and once releaseRecords has run,
    // records() gives 0 and repairs() does nothing.
    const MIDIPartFinisher::Part &part;
    const MIDILyricPlacement &placement;
    MIDIPendingNotices &pending;

    // Each record raises at most one notice.
    qsizetype records() const
    {
        return placement.combinedLyrics.size() + placement.overflowLyrics.size() +
               placement.cutNotes.size() + placement.movedNotes.size();
    }

    void repairs(const QList<NoteEvent> &notes) const
    {
        const qsizetype count = records();
        if (count == 0)
            return; // without the table over every note
        // Every pass appends straight to the part's list, finding the notes
        // through one lookup.
        HugePages::reserve(pending, pending.size() + count);
        const MIDINoteLookup lookup(notes);
        MIDISyllableNotices::appendTwoLyricsNotices(placement.combinedLyrics, lookup, part.ppq,
                                                    pending);
        if (!placement.overflowLyrics.isEmpty())
            MIDILyricRepairNotices::appendLyricOverflowNotices(
                placement.overflowLyrics, lookup, part.ppq, onOrderByID(part), pending);
        MIDILyricRepairNotices::appendLyricWithoutOnsetNotices(placement.cutNotes, lookup,
                                                               pending);
        MIDILyricRepairNotices::appendLyricMovedNoteNotices(placement.movedNotes, lookup,
                                                            pending);
    }

    // Moves the rolled-chord companions found out of the line; they are
    // returned.
    QList<NoteEvent> moveArpeggios(QList<NoteEvent> &line,
                                   const QList<MIDIPartFinisher::Companions> &found) const
    {
        if (found.isEmpty())
            return {};
        // The identifiers of all groups are gathered first, so the line is filtered once at the
        // end instead of once per lyric note.
        QSet<QUuid> companionIDs;
        for (const auto &[lyricNote, companions] : found) {
            for (const NoteEvent &companion : companions)
                companionIDs.insert(companion.id);
            const QList<QUuid> ids = idsOf(companions);
            // Taken before finishLine closes gaps, so undoing puts the companions back with the
            // lengths they had when found. Their lyrics are left out; findArpeggioCompanions picks
            // notes without a sung lyric.
            const QList<NoteSpec> specs = specsOf(companions, false);
            MIDIPendingNotice notice;
            notice.kind = MIDIImportNoticeKinds::midiArpeggioMoved();
            notice.noteID = lyricNote.id;
            notice.tick = lyricNote.tick;
            notice.text = midi::trimmed(lyricNote.lyric);
            // "Undo" puts the companions back on the lyric note's track; it
            // needs that track, and is not offered without it.
            notice.fixes = [ids, specs](std::optional<int64_t> track) {
                if (!track)
                    return Fixes{{SuggestionAction::keepAsIs()}};
                // The second button removes the companions by identifier, wherever they are then,
                // and adds them anew from the specs. Both lists are captured by value because the
                // builder runs long after this loop has ended.
                return Fixes{{SuggestionAction::keepAsIs()},
                             {SuggestionAction::removeNotes(ids),
                              SuggestionAction::addNotes(*track, specs)}};
            };
            pending.append(std::move(notice));
        }
        QList<NoteEvent> moved;
        // Removal keeps the order of the remaining notes, and the moved ones are collected in line
        // order, whichever lyric note they belonged to.
        line.removeIf([&](const NoteEvent &note) {
            if (!companionIDs.contains(note.id))
                return false;
            moved.append(note);
            return true;
        });
        return moved;
    }

    void finishLine(QList<NoteEvent> &line, const QUuid &trackID) const
    {
        // Gaps are closed before melismas are marked, so the marker works on the lengthened notes.
        // The positions become end ticks at once, before the next passes are handed the line.
        QList<int64_t> closedGapEnds;
        for (qsizetype position : MIDIPartFinisher::closeTinyGaps(line, part.ppq))
            closedGapEnds.append(line.at(position).endTick());
        MIDIPendingNotices melismas =
            MIDIMelismaMarker::markMelismaNotes(line, part.notes, part.ppq);
        MIDIPendingNotices elisions = MIDISyllableNotices::joinElisions(line);
        // One room for every notice the line raises, the repairs' too.
        HugePages::reserve(pending, pending.size() + closedGapEnds.size() + melismas.size() +
                                        elisions.size() + records());
        for (int64_t end : std::as_const(closedGapEnds)) {
            MIDIPendingNotice notice;
            notice.kind = ImportNoticeKind::midiTinyGapsClosed();
            // The track is named directly because this notice has no note by which it could be
            // found later.
            notice.trackID = trackID;
            notice.tick = end;
            pending.append(std::move(notice));
        }
        pending += std::move(melismas);
        pending += std::move(elisions);
        // Last, so the lookup is built over the line as the earlier passes left it.
        repairs(line);
    }
};

// The records and lyric sources are read while the lines are made and their
// notices raised; after that they are let go, so the track's notes can take
// their room.
void releaseRecords(MIDILyricPlacement &placement)
{
    // Assigning empty lists gives up this placement's hold on the data, where clearing a list
    // could keep its capacity. The placed notes and pending notices are not touched.
    placement.lyricSources = {};
    placement.combinedLyrics = {};
    placement.cutNotes = {};
    placement.movedNotes = {};
    placement.overflowLyrics = {};
}

MusicTrack accompanimentTrack(const QList<NoteEvent> &notes)
{
    MusicTrack track;
    track.name = MIDIPartFinisher::accompanimentName();
    appendNormalized(notes, track);
    track.isMuted = true;
    return track;
}

// The notes of the further lines, found again in the finished tracks.
MIDIPendingNotice twoMelodiesNotice(const QUuid &firstTrackID, const QList<NoteEvent> &mainLine,
                                    const QList<QList<NoteEvent>> &others,
                                    const QList<MusicTrack> &tracks)
{
    // Expects at least one note in `others`, since the notice is placed at the earliest of them.
    // On equal ticks the first one met stays the earliest. The count covers the further lines as
    // they were separated, before normalizing could drop a note.
    QSet<QUuid> furtherIDs;
    const NoteEvent *earliest = nullptr;
    int64_t count = 0;
    for (const QList<NoteEvent> &line : others) {
        for (const NoteEvent &note : line) {
            furtherIDs.insert(note.id);
            ++count;
            if (!earliest || note.tick < earliest->tick)
                earliest = &note;
        }
    }
    // Track 0 is the main line, so the search starts at 1. It also finds notes that a further line
    // gave up to its own accompaniment track. Reading the tracks instead of `others` gives the
    // specs the final lengths and lyrics, including closed gaps.
    QList<NoteEvent> movedNow;
    for (qsizetype t = 1; t < tracks.size(); ++t) {
        for (const NoteEvent &note : tracks.at(t).notes) {
            if (furtherIDs.contains(note.id))
                movedNow.append(note);
        }
    }
    const QList<QUuid> mainIDs = idsOf(mainLine);
    const QList<QUuid> movedIDs = idsOf(movedNow);
    const QList<NoteSpec> movedSpecs = specsOf(movedNow, true);

    MIDIPendingNotice notice;
    notice.kind = MIDIImportNoticeKinds::midiTwoMelodiesSplit();
    notice.trackID = firstTrackID;
    notice.noteID = earliest->id;
    notice.tick = earliest->tick;
    notice.count = count;
    // Two lists are offered in any case: keep, and move the main line to a new track. The third
    // puts the further lines back onto the main track and needs its index; without one the last
    // button has no actions.
    notice.fixes = [mainIDs, movedIDs, movedSpecs](std::optional<int64_t> track) {
        Fixes fixes{{SuggestionAction::keepAsIs()},
                    {SuggestionAction::moveNotesToNewTrack(
                        mainIDs, AppLanguage::shared().localized(QStringLiteral("元の線")))}};
        if (track && !movedIDs.isEmpty())
            fixes.append({SuggestionAction::removeNotes(movedIDs),
                          SuggestionAction::addNotes(*track, movedSpecs)});
        return fixes;
    };
    return notice;
}

} // namespace

// Taken from the repair notices, so the tracks and those notices share one wording.
QString MIDIPartFinisher::accompanimentName()
{
    return MIDILyricRepairNotices::accompanimentTrackName();
}

// The room is checked again as rolled chords turn up, so when this returns none, `pending` may
// already hold notices from the placement and from earlier lines.
std::optional<QList<MusicTrack>> MIDIPartFinisher::makeTracks(const Part &part,
                                                              MIDIPendingNotices &pending)
{
    if (part.trackRoom < 1)
        return std::nullopt;
    MusicTrack first;
    first.name = part.name;
    // Without lyric events there is nothing to place or separate: the notes are normalized into
    // one track, and no gap is closed and no chord moved.
    if (part.lyrics.isEmpty()) {
        appendNormalized(part.notes, first);
        return QList<MusicTrack>{first};
    }
    MIDILyricPlacement placement = MIDILyricPlacer::placeLyrics(
        part.notes, part.lyrics, part.onOrder, part.ppq, part.channelUndecided);
    const auto takePlacementNotices = [&] {
        for (MIDIPendingNotice &notice : placement.pending) {
            // A notice without a note goes to the first track. One with a note stays open, because
            // the note may end up in another line's track.
            if (!notice.noteID)
                notice.trackID = first.id;
            pending.append(std::move(notice));
        }
        placement.pending.clear(); // moved into the part's list
    };
    const PartContext context{part, placement, pending};
    // While the channel is undecided the notes stay together in one track: no separation, no moved
    // chords, no closed gaps. The repairs must come before the release, which empties the records
    // they read.
    if (part.channelUndecided) {
        takePlacementNotices();
        const qsizetype firstNotice = pending.size();
        context.repairs(placement.notes);
        releaseRecords(placement);
        fillTrack(first, placement.notes, pending, firstNotice);
        return QList<MusicTrack>{first};
    }

    const std::optional<MIDISingingLines::Separation> separation =
        MIDISingingLines::separateSingingLines(placement.notes, placement.lyricSources,
                                               part.onOrder, part.ppq);
    // Each line is a track, and the lyric-less notes of separated lines one more.
    const qsizetype closing = separation && !separation->accompaniment.isEmpty() ? 1 : 0;
    // With one further line and lyric-less notes left over, lineCount is 2 and closing is 1, so a
    // trackRoom of 2 is refused here, before any notice is handed over.
    const qsizetype lineCount = separation ? 1 + separation->others.size() : 1;
    if (lineCount + closing > part.trackRoom)
        return std::nullopt;
    takePlacementNotices();
    QList<QList<NoteEvent>> lines;
    if (separation) {
        // These copies share their data with `separation` until a line is changed. The change then
        // detaches the line, so twoMelodiesNotice still sees the lines as they were separated.
        lines.append(separation->main);
        lines += separation->others;
    } else {
        // The line is changed in place below: shared, it would be copied whole.
        lines.append(std::move(placement.notes));
    }

    QList<MusicTrack> tracks;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The copy keeps the identifier of `first`, which notices already filed under the first
        // track refer to. Later lines are numbered from 2.
        MusicTrack track = i == 0 ? first : MusicTrack{};
        if (i > 0)
            track.name =
                part.name + QStringLiteral("（") + QString::number(i + 1) + QStringLiteral("）");
        QList<NoteEvent> &line = lines[i];
        QList<NoteEvent> moved;
        // Marks where this line's notices begin, so fillTrack does not file the placement's or an
        // earlier line's notices under this track.
        const qsizetype firstNotice = pending.size();
        if (anySung(line)) {
            // The room test counts tracks made, lines still to come, this accompaniment and the
            // closing one. With two lines, closing 1 and trackRoom 4, chords in the first line
            // give 0 + 2 + 1 + 1 = 4 and fit; chords in the second as well give 2 + 1 + 1 + 1 = 5,
            // and the part is refused.
            const QList<Companions> found = findArpeggioCompanions(line, part.ppq);
            // The moved notes take a track after this line's.
            if (!found.isEmpty() &&
                tracks.size() + (lines.size() - i) + 1 + closing > part.trackRoom)
                return std::nullopt;
            moved = context.moveArpeggios(line, found);
            context.finishLine(line, track.id);
        }
        // Earlier lines must leave the records alone, as the next sung line still reads them.
        if (i + 1 == lines.size())
            releaseRecords(placement);
        fillTrack(track, line, pending, firstNotice);
        line = {}; // in the track now
        tracks.append(track);
        if (!moved.isEmpty())
            tracks.append(accompanimentTrack(moved));
    }
    // Comes after the loop because the notice reads the finished tracks, and before the closing
    // accompaniment is added, whose notes belong to none of the lines.
    if (separation) {
        pending.append(twoMelodiesNotice(first.id, separation->main, separation->others, tracks));
        if (!separation->accompaniment.isEmpty())
            tracks.append(accompanimentTrack(separation->accompaniment));
    }
    return tracks;
}

// Looks forward from each sung note in start order. With ppq 480, a sung note from 1000 to 1480
// and an end tolerance of 60, a companion starts from 1001 to 1240 and ends from 1420 to 1540.
QList<MIDIPartFinisher::Companions>
MIDIPartFinisher::findArpeggioCompanions(const QList<NoteEvent> &line, int64_t ppq)
{
    // Sorted by reference, so the line is neither copied nor moved about.
    const QList<const NoteEvent *> sorted = notesSortedByReference(line);
    const int64_t half = ppq / 2;
    const int64_t endTolerance = midi::placementWindow(ppq);
    // A companion belongs to the first sung note that claims it, so no two notices offer to put
    // the same note back.
    QSet<QUuid> taken;
    QList<Companions> found;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const NoteEvent &lyricNote = *sorted.at(i);
        if (!midi::hasSungLyric(lyricNote))
            continue;
        const int64_t end = lyricNote.endTick();
        QList<NoteEvent> companions;
        // The upper bound skips the sung note itself and whatever starts with it: a chord struck
        // together is not a rolled one.
        auto it = std::upper_bound(sorted.cbegin(), sorted.cend(), lyricNote.tick,
                                   [](int64_t tick, const NoteEvent *n) { return tick < n->tick; });
        // The sum saturates, so a tick near the top of the range cannot overflow. The sorted order
        // lets the scan stop at the first start beyond half a beat.
        for (; it != sorted.cend() && (*it)->tick <= saturatingAdd(lyricNote.tick, half); ++it) {
            const NoteEvent &candidate = **it;
            // The cheap tests first: a part of a dense song has many notes
            // starting near each lyric and few ending with it.
            if (candidate.tick >= end || std::abs(candidate.endTick() - end) > endTolerance)
                continue;
            if (!taken.contains(candidate.id) && !midi::hasSungLyric(candidate))
                companions.append(candidate);
        }
        if (companions.isEmpty())
            continue;
        for (const NoteEvent &companion : std::as_const(companions))
            taken.insert(companion.id);
        found.append({lyricNote, companions});
    }
    return found;
}

// A note from 0 to 470 with the next start at 480 has a gap of 10; with a tolerance of 60 its
// duration grows from 470 to 480. Starts stay as they are, so lengthening one note does not affect
// how a later one is judged.
QList<qsizetype> MIDIPartFinisher::closeTinyGaps(QList<NoteEvent> &line, int64_t ppq)
{
    const int64_t tolerance = midi::placementWindow(ppq);
    QList<int64_t> starts;
    starts.reserve(line.size());
    for (const NoteEvent &note : std::as_const(line))
        starts.append(note.tick);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    QList<qsizetype> positions;
    for (qsizetype i = 0; i < line.size(); ++i) {
        NoteEvent &note = line[i];
        const int64_t end = note.endTick();
        // Finds the first start at or after the end, whatever the pitch. A start exactly at the
        // end gives gap 0 and leaves the note alone, as does a zero-length note, which finds its
        // own start. After the last start there is nothing to reach.
        const auto next = std::lower_bound(starts.cbegin(), starts.cend(), end);
        if (next == starts.cend())
            continue;
        const int64_t gap = *next - end;
        if (gap < 1 || gap > tolerance)
            continue;
        note.duration += gap;
        positions.append(i);
    }
    // The line need not be in start order, so the positions are sorted by tick; the stable sort
    // keeps notes of one tick in line order.
    stableSortRuns(positions.begin(), positions.end(),
                   [&](qsizetype a, qsizetype b) { return line.at(a).tick < line.at(b).tick; });
    return positions;
}

} // namespace orvel
