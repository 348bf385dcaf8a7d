/*
 * Each builder returns a closure that holds what was known while reading and makes the editing
 * actions later, when it is called with a NoticeContext. Captures are by value because the closure
 * outlives the call that made it. Raw ticks are turned into song ticks inside the closure, and
 * notes and tracks are looked up there by id, so a fix can come back empty when its target no
 * longer exists.
 */
#include "import/musicxml/musicxml_fix_builders.h"

#include "base/checked_arithmetic.h"
#include "import/musicxml/note_finisher.h"
#include "import/musicxml/notice_context.h"

namespace orvel {

NoticeFixBuilder MusicXMLFixBuilders::meterClamped(int64_t rawTick, int64_t part)
{
    return [rawTick, part](const NoticeContext &context) -> NoticeFixes {
        const int64_t tick = context.shiftedTick(rawTick, part);
        return {{SuggestionAction::setTimeSignature(tick, 4, 4)}, {SuggestionAction::keepAsIs()}};
    };
}

// The first list is empty because keeping the new tempo needs no edit. The second sets a single
// point at the shifted tick, with start and end of the range equal.
NoticeFixBuilder MusicXMLFixBuilders::metricModulation(int64_t rawTick, int64_t part,
                                                       double fromBpm)
{
    return [rawTick, part, fromBpm](const NoticeContext &context) -> NoticeFixes {
        const int64_t tick = context.shiftedTick(rawTick, part);
        return {{}, {SuggestionAction::setTempos(tick, tick, {TempoPoint{tick, fromBpm}})}};
    };
}

NoticeFixBuilder MusicXMLFixBuilders::tieGap(bool sing, const QUuid &noteID,
                                             const QString &startLyric)
{
    return [sing, noteID, startLyric](const NoticeContext &) -> NoticeFixes {
        QList<SuggestionAction> again;
        // Without this the first list stays empty while the second still offers the removal.
        if (sing)
            again.append(SuggestionAction::setLyrics({NoteLyricEdit{noteID, startLyric}}));
        return {again, {SuggestionAction::removeNotes({noteID})}};
    };
}

NoticeFixBuilder MusicXMLFixBuilders::elisionSplit(const QUuid &noteID,
                                                   const QStringList &syllables)
{
    return [noteID, syllables](const NoticeContext &context) -> NoticeFixes {
        return {{}, elisionSplitFix(context, noteID, syllables)};
    };
}

// Splits a note in place: the original keeps its id and takes the first part, and new notes take
// the others. With 12 ticks at tick 100 and three syllables, the original lasts 4 ticks and notes
// are added at 104 and 108.
QList<SuggestionAction> MusicXMLFixBuilders::elisionSplitFix(const NoticeContext &context,
                                                             const QUuid &noteID,
                                                             const QStringList &syllables)
{
    const auto found = context.noteByID.constFind(noteID);
    const auto track = context.trackOf.constFind(noteID);
    const qsizetype count = syllables.size();
    // One syllable needs no split, and fewer ticks than syllables would leave a part without
    // length. The lookups are tested before found is dereferenced.
    if (count < 2 || found == context.noteByID.constEnd() || track == context.trackOf.constEnd() ||
        (*found)->duration < count)
        return {};
    const NoteEvent *note = *found;
    const QList<int64_t> parts = NoteFinisher::splitTicks(QList<int64_t>(count, 1), note->duration);
    QList<NoteSpec> added;
    // Starts at the end of the first part, as the loop adds notes from the second syllable on. The
    // addition saturates, so an extreme tick cannot overflow.
    int64_t at = saturatingAdd(note->tick, parts[0]);
    for (qsizetype j = 1; j < count; ++j) {
        added.append(NoteSpec{at, parts[j], note->pitch, syllables[j]});
        at = saturatingAdd(at, parts[j]);
    }
    // Shortening comes first, so the added notes do not start inside the original one.
    return {SuggestionAction::sequence(
        {SuggestionAction::setTiming({NoteTimingEdit{noteID, note->tick, parts[0]}}),
         SuggestionAction::setLyrics({NoteLyricEdit{noteID, syllables[0]}}),
         SuggestionAction::addNotes(*track, added)})};
}

NoticeFixBuilder MusicXMLFixBuilders::spokenPart(const QList<QUuid> &noteIDs)
{
    return [noteIDs](const NoticeContext &) -> NoticeFixes {
        return {{SuggestionAction::keepAsIs()}, {SuggestionAction::removeNotes(noteIDs)}};
    };
}

// Notes are moved by adding copies to the part's track and removing the originals by id. Ids that
// are no longer found are skipped, and with no track or no notes left both lists are empty.
NoticeFixBuilder MusicXMLFixBuilders::voiceWithoutLyrics(int64_t part, const QList<QUuid> &noteIDs)
{
    return [part, noteIDs](const NoticeContext &context) -> NoticeFixes {
        const auto track = context.partTrack.constFind(part);
        if (track == context.partTrack.constEnd())
            return {{}, {}};
        QList<NoteSpec> back;
        for (const QUuid &id : noteIDs) {
            const auto note = context.noteByID.constFind(id);
            if (note != context.noteByID.constEnd())
                back.append(
                    NoteSpec{(*note)->tick, (*note)->duration, (*note)->pitch, (*note)->lyric});
        }
        if (back.isEmpty())
            return {{}, {}};
        // The copies are given no id from the originals, so the removal that follows names only
        // the old notes.
        return {{},
                {SuggestionAction::sequence({SuggestionAction::addNotes(*track, back),
                                             SuggestionAction::removeNotes(noteIDs)})}};
    };
}

NoticeFixBuilder MusicXMLFixBuilders::humming(const QUuid &noteID)
{
    return [noteID](const NoticeContext &) -> NoticeFixes {
        return {{SuggestionAction::setLyrics({NoteLyricEdit{noteID, QStringLiteral("ん")}})}, {}};
    };
}

NoticeFixBuilder MusicXMLFixBuilders::fixed(const NoticeFixes &fixes)
{
    return [fixes](const NoticeContext &) { return fixes; };
}

} // namespace orvel
