/*
 * Checks the fixes that bring dropped grace notes back into a song that is already imported. The
 * tests build a document by hand, wrap it in a context and describe the graces by the id of the
 * note they belong to; the code under test replays the placements and returns one sequence of
 * timing, lyric and add actions. Expected values are the end state after all the placements, so a
 * note changed twice shows a single edit.
 */
#include "import/musicxml/grace_restore_fixes.h"
#include "import/musicxml/notice_context.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The nominal length is 240, an eighth at 480 ticks to the quarter. The slash decides whether the
// time comes from the note before or from the main note.
PendingGrace graceOf(int64_t pitch, const QString &lyric, bool slash = false)
{
    PendingGrace g;
    g.pitch = pitch;
    g.lyric = lyric;
    g.slash = slash;
    g.nominal = 240;
    return g;
}

MusicDocument songOf(const QList<QList<NoteEvent>> &tracks)
{
    MusicDocument song;
    // Clearing first makes the song hold just the tracks passed in, whatever a new document starts
    // with.
    song.tracks.clear();
    for (const QList<NoteEvent> &notes : tracks) {
        MusicTrack track;
        track.notes = notes;
        song.tracks.append(track);
    }
    return song;
}

TEST(GraceRestoreFixesTest, RestoresReplayInTheOrderOfTheirMainNotes)
{
    const NoteEvent a(0, 480, 60, 100, QStringLiteral("あ"));
    const NoteEvent b(480, 480, 62, 100, QStringLiteral("い"));
    // The notes are passed with b first, so the result cannot depend on the list already being in
    // time order.
    const NoticeContext context(songOf({{b, a}}), {0});
    // Listed out of order: the graces before b (before its beat) are placed
    // after those on a's beat, so they take time from a as it is then.
    const GraceRestore beforeB{
        b.id, {graceOf(64, QStringLiteral("う"), true)}, QStringLiteral("ー")};
    const GraceRestore onA{a.id, {graceOf(65, QStringLiteral("か"))}, QStringLiteral("ー")};
    const QList<SuggestionAction> fix =
        GraceRestoreFixes::graceRestoreFixes({beforeB, onA}, context);
    // The grace on a's beat takes 0 to 240 and leaves a at 240 with 240 ticks. The grace before b
    // then gets half of that, 120, and starts at 360, so a ends up as 240+120. The timing of b
    // does not change, so it has only a lyric edit.
    const QList<SuggestionAction> expected = {SuggestionAction::sequence(
        {SuggestionAction::setTiming({NoteTimingEdit{a.id, 240, 120}}),
         SuggestionAction::setLyrics({NoteLyricEdit{a.id, QStringLiteral("ー")},
                                      NoteLyricEdit{b.id, QStringLiteral("ー")}}),
         SuggestionAction::addNotes(0, {NoteSpec{0, 240, 65, QStringLiteral("か")},
                                        NoteSpec{360, 120, 64, QStringLiteral("う")}})})};
    EXPECT_EQ(fix, expected);
}

// A restore whose note is no longer in the song is passed over: alone it gives no fix, and among
// others it does not stop them.
TEST(GraceRestoreFixesTest, TracksInOrderAndGoneNotesSkipped)
{
    const NoteEvent first(0, 480, 60, 100, QStringLiteral("あ"));
    const NoteEvent second(0, 480, 67, 100, QStringLiteral("さ"));
    const NoticeContext context(songOf({{first}, {second}}), {0, 0});
    const GraceRestore gone{
        QUuid::createUuid(), {graceOf(64, QStringLiteral("う"))}, QStringLiteral("ー")};
    EXPECT_TRUE(GraceRestoreFixes::graceRestoreFixes({gone}, context).isEmpty());

    const GraceRestore inSecond{
        second.id, {graceOf(69, QStringLiteral("し"))}, QStringLiteral("ー")};
    const GraceRestore inFirst{first.id, {graceOf(62, QStringLiteral("い"))}, QStringLiteral("ー")};
    // The second track is listed first, so the order 0, 1 expected below must come from the code
    // under test.
    const QList<SuggestionAction> fix =
        GraceRestoreFixes::graceRestoreFixes({inSecond, gone, inFirst}, context);
    ASSERT_EQ(fix.size(), 1);
    const auto *sequence = fix[0].as<SuggestionAction::Sequence>();
    ASSERT_NE(sequence, nullptr);
    // Only the add actions are collected, so the timing and lyric edits between them do not matter
    // here.
    QList<int64_t> addedToTracks;
    for (const SuggestionAction &action : sequence->actions) {
        if (const auto *add = action.as<SuggestionAction::AddNotes>())
            addedToTracks.append(add->track);
    }
    EXPECT_EQ(addedToTracks, (QList<int64_t>{0, 1}));
}

// These graces follow a note at the end of its time and have no syllable, so they hold the one
// before with ー.
TEST(GraceRestoreFixesTest, TrailingGracesHoldTheSyllableBeforeThem)
{
    const NoteEvent sung(0, 960, 60, 100, QStringLiteral("あ"));
    const NoteEvent blank(960, 960, 62, 100, QString());
    const NoticeContext context(songOf({{sung, blank}}), {0});
    const TrailingGraces afterSung{sung.id, 0, 960, {graceOf(64, QString())}};
    const QList<SuggestionAction> fix =
        GraceRestoreFixes::trailingGraceFixes({afterSung}, context, {});
    // The sung note gives up 240 of its 960 ticks, and the grace fills 720 to 960. The note keeps
    // its own lyric, so there is no lyric edit.
    const QList<SuggestionAction> expected = {SuggestionAction::sequence(
        {SuggestionAction::setTiming({NoteTimingEdit{sung.id, 0, 720}}),
         SuggestionAction::addNotes(0, {NoteSpec{720, 240, 64, QStringLiteral("ー")}})})};
    EXPECT_EQ(fix, expected);

    // Not when the note before sings nothing, no longer ends there, or is
    // left to a restore of its own.
    const TrailingGraces afterBlank{blank.id, 0, 1920, {graceOf(64, QString())}};
    // The note ends at 960 and not at 900, so it no longer matches the spot where the graces
    // stood.
    const TrailingGraces elsewhere{sung.id, 0, 900, {graceOf(64, QString())}};
    EXPECT_TRUE(
        GraceRestoreFixes::trailingGraceFixes({afterBlank, elsewhere}, context, {}).isEmpty());
    // The last argument names notes that have a restore of their own. The same graces gave a fix
    // above, so only this id makes the difference.
    EXPECT_TRUE(GraceRestoreFixes::trailingGraceFixes({afterSung}, context, {sung.id}).isEmpty());
}

} // namespace
} // namespace orvel
