// Fixes made by a standing policy: three kinds of action, each recorded
// under the label it is given.
#include "validation/cleanup/cleanup_fixture.h"
#include "validation/cleanup/decided_fix.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

class DecidedFixTest : public CleanupFixture {};

// One DecidedFix carries several fixes in a row on the same document, so each fix sees what the
// earlier ones left behind. The removal in the middle checks that notes are looked up by id in the
// current list.
TEST_F(DecidedFixTest, LyricVelocityAndRemovalAreCarriedOutAndRecorded)
{
    const QString label = u8("強さ 0 の音符（ゴーストノート）（自動修正）");
    NoteEvent ghost = note(480, 240, "ら");
    ghost.velocity = 0;
    MusicDocument document = song({track({note(0, 240, "あ")}), track({note(0, 240, "か"), ghost, note(960, 240, "ゃ")})});
    // The id is taken now because the removal below shifts this note from index 2 to index 1.
    const QUuid youon = document.tracks[1].notes[2].id;
    CleanupReport report;
    DecidedFix fixes(document, report);

    EXPECT_TRUE(fixes.apply(SuggestionAction::setVelocity(100), ghost.id, label));
    EXPECT_EQ(document.tracks[1].notes[1].velocity, 100);
    // The leading space must survive: the lyric is stored as given, without trimming.
    EXPECT_TRUE(fixes.apply(SuggestionAction::setLyric(u8(" や")), youon, label));
    EXPECT_EQ(document.tracks[1].notes[2].lyric, u8(" や"));
    EXPECT_TRUE(fixes.apply(SuggestionAction::removeNote(), ghost.id, label));
    EXPECT_EQ(lyrics(document.tracks[1]), (QStringList{u8("か"), u8(" や")}));
    // The note is gone, so a second fix for it finds nothing; the note after
    // it is still found where it moved to.
    EXPECT_FALSE(fixes.apply(SuggestionAction::setVelocity(50), ghost.id, label));
    EXPECT_TRUE(fixes.apply(SuggestionAction::setVelocity(1), youon, label));

    // Four rows for five calls, as the failed one leaves no trace. A removal records the old lyric
    // as its before text, and a velocity fix records both values.
    EXPECT_EQ(rowTexts(report), (QStringList{label + u8(": vel 0 → vel 100"), label + u8(": ゃ →  や"),
                                             label + u8(": ら → (削除)"), label + u8(": vel 100 → vel 1")}));
    EXPECT_EQ(report.entries[0].trackIndex, 1);
    EXPECT_EQ(report.entries[0].tick, 480);
    EXPECT_EQ(report.entries[0].noteID, ghost.id);
    EXPECT_EQ(report.byCategory.value(label), 4);
}

// Three refusals: an id that no note has, an action of another kind, and removeNotes, which is
// refused even though it lists just the note it is applied to.
TEST_F(DecidedFixTest, AMissingNoteOrAnotherActionChangesAndRecordsNothing)
{
    const MusicDocument input = song({track({note(0, 240, "あ")})});
    // The copy keeps the note ids, so ids read from input also find the notes in document.
    MusicDocument document = input;
    CleanupReport report;
    EXPECT_FALSE(DecidedFix::apply(SuggestionAction::setVelocity(1), QUuid::createUuid(), document, report, u8("x")));
    EXPECT_FALSE(DecidedFix::apply(SuggestionAction::prependSokuon(), input.tracks[0].notes[0].id, document, report,
                                   u8("x")));
    EXPECT_FALSE(DecidedFix::apply(SuggestionAction::removeNotes({input.tracks[0].notes[0].id}),
                                   input.tracks[0].notes[0].id, document, report, u8("x")));
    EXPECT_EQ(trackNotes(document), trackNotes(input));
    EXPECT_TRUE(report.entries.isEmpty());
    EXPECT_TRUE(report.byCategory.isEmpty());
}

} // namespace
} // namespace orvel::test
