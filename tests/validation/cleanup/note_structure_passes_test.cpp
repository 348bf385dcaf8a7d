// Very short notes, chords, overlaps and slurs onto the same pitch.
#include "validation/cleanup/cleanup_fixture.h"
#include "validation/cleanup/note_structure_passes.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using StructurePasses = NoteStructurePasses;

// Checks the passes that delete, merge, shorten or unslur notes, by the notes left over and the
// rows logged.
class NoteStructurePassesTest : public CleanupFixture {};

TEST_F(NoteStructurePassesTest, VeryShortNotesWithoutALyricGoBelowASixtyFourthNote)
{
    // The limit is a sixteenth of ppq, and a note exactly on it stays: 480 / 16 = 30 deletes 29
    // but not 30, and 960 / 16 = 60 deletes 59. At 8 ppq the limit is half a tick, so a length of
    // 0 goes and 1 stays.
    const struct {
        int64_t ppq;
        int64_t duration;
        bool deleted;
    } cases[] = {{480, 29, true}, {480, 30, false}, {960, 59, true}, {8, 0, true}, {8, 1, false}};
    for (const auto &c : cases) {
        // Two spaces count as no lyric. Pitch 61 is what the row names as C#4.
        MusicDocument input = song({track({note(0, 480, "あ"), note(480, c.duration, "  ", 61)})});
        input.ppq = c.ppq;
        // Set on the note itself so that the zero row really holds a length of 0.
        input.tracks[0].notes[1].duration = c.duration;
        const auto [result, report] = after(&StructurePasses::zeroLengthPass, input);
        EXPECT_EQ(result.tracks[0].notes.size(), c.deleted ? 1 : 2) << c.ppq << "/" << c.duration;
        if (c.deleted)
            EXPECT_EQ(rowTexts(report), QStringList{u8("ごく短い音符を削除: C#4 → (削除)")});
    }
}

TEST_F(NoteStructurePassesTest, TouchingVeryShortLyricNotesMergeUnlessTheyNeedNinePhonemes)
{
    // The notes cover 0 to 10, 10 to 20 and 21 to 31. The gap of one tick before き still counts as
    // touching, so all three merge.
    NoteEvent last = note(21, 10, "き");
    last.hasBreathAfter = true;
    last.slurToNext = true;
    const NoteEvent first = note(0, 10, "か");
    const auto [result, report] = after(&StructurePasses::zeroLengthPass, song({track({first, note(10, 10, "ー"), last})}));
    ASSERT_EQ(result.tracks[0].notes.size(), 1);
    const NoteEvent &merged = result.tracks[0].notes[0];
    EXPECT_EQ(merged.id, first.id);
    // The ー adds nothing to the joined lyric, though the row still lists it among the sources.
    EXPECT_EQ(merged.lyric, u8("かき"));
    EXPECT_EQ(merged.tick, 0);
    EXPECT_EQ(merged.endTick(), 31);
    // The merged note ends where the last one did and so takes over its breath and slur, while id
    // and start come from the first.
    EXPECT_TRUE(merged.hasBreathAfter);
    EXPECT_TRUE(merged.slurToNext);
    EXPECT_EQ(rowTexts(report), QStringList{u8("ごく短い音符をまとめる: か／ー／き → かき")});

    // Nine phonemes (きゃん, きゃ, きゃ, しゅ: 3 + 2 + 2 + 2) stay as they were.
    const MusicDocument long_ = song({track({note(0, 10, "きゃん"), note(10, 10, "きゃ"), note(20, 10, "きゃ"),
                                              note(30, 10, "しゅ")})});
    EXPECT_EQ(trackNotes(after(&StructurePasses::zeroLengthPass, long_).first), trackNotes(long_));

    // A gap of two ticks separates; a following note without a lyric is deleted alone.
    const MusicDocument apart = song({track({note(0, 10, "か"), note(12, 10, "き")})});
    EXPECT_EQ(trackNotes(after(&StructurePasses::zeroLengthPass, apart).first), trackNotes(apart));
    // The empty note cannot join か, so it is deleted by itself and か, now without a partner, stays
    // short.
    const auto [mixed, mixedReport] = after(&StructurePasses::zeroLengthPass, song({track({note(0, 10, "か"), note(10, 10, "")})}));
    EXPECT_EQ(lyrics(mixed.tracks[0]), QStringList{u8("か")});
    EXPECT_EQ(mixedReport.byCategory.value(u8("ごく短い音符を削除")), 1);
}

TEST_F(NoteStructurePassesTest, AChordKeepsTheNoteThatWouldBeSung)
{
    {
        // C4 is the lowest and first note of the chord but lasts 10 ticks, so it is passed over.
        // E4 and G4 are equally long and E4, both lower and earlier in the list, is kept.
        const auto [result, report] = after(
            &StructurePasses::chordToMonophonicPass,
            song({track({note(0, 10, "", 60), note(0, 480, "", 64), note(0, 480, "", 67), note(480, 480, "か")})}));
        ASSERT_EQ(result.tracks[0].notes.size(), 2);
        EXPECT_EQ(result.tracks[0].notes[0].pitch, 64);
        // Each removed note gets its own row, naming the note that is sung instead.
        EXPECT_EQ(rowTexts(report), (QStringList{u8("コード→単旋律化: C4 → (削除・歌う音は E4)"),
                                                 u8("コード→単旋律化: G4 → (削除・歌う音は E4)")}));
    }
    {
        // A lyric outweighs position: ら is sung although C4 is lower, equally long and listed
        // first.
        const auto [result, report] =
            after(&StructurePasses::chordToMonophonicPass, song({track({note(0, 480, "", 60), note(0, 480, "ら", 64)})}));
        ASSERT_EQ(result.tracks[0].notes.size(), 1);
        EXPECT_EQ(result.tracks[0].notes[0].lyric, u8("ら"));
        EXPECT_EQ(rowTexts(report), QStringList{u8("コード→単旋律化: C4 → (削除・歌う音は E4)")});
    }
    // Two notes with lyrics on one tick are both kept, since dropping either would lose text. The
    // muted track holds a chord that would otherwise be reduced.
    const MusicDocument twoLyrics = song({track({note(0, 480, "あ", 60), note(0, 480, "い", 64)}),
                                          track({note(0, 480, "", 60), note(0, 480, "", 64)}, "", true)});
    EXPECT_EQ(trackNotes(after(&StructurePasses::chordToMonophonicPass, twoLyrics).first), trackNotes(twoLyrics));
}

TEST_F(NoteStructurePassesTest, ANoteIsCutWhereTheNextOneStarts)
{
    const NoteEvent a = note(0, 480, "あ");
    // The list is out of order on purpose. Neighbours are found by start tick, so あ is cut from
    // 480 to 240 where い begins, and it keeps its second place in the list.
    const auto [result, report] = after(&StructurePasses::overlapPass, song({track({note(240, 240, "い"), a})}));
    EXPECT_EQ(result.tracks[0].notes[1].duration, 240);
    EXPECT_EQ(rowTexts(report), QStringList{u8("音符の重なりを整える: あ 480tk → 240tk")});
    EXPECT_EQ(report.entries[0].noteID, a.id);

    // Notes on one tick are never compared, and the second ends before C.
    const MusicDocument sameStart = song({track({note(0, 960, "あ"), note(0, 120, "い"), note(480, 240, "う")})});
    // あ is followed in start order by い on its own tick, so it keeps all 960 ticks although う
    // starts at 480.
    EXPECT_EQ(trackNotes(after(&StructurePasses::overlapPass, sameStart).first), trackNotes(sameStart));
    // A note without a lyric is named by its pitch.
    EXPECT_EQ(rowTexts(after(&StructurePasses::overlapPass, song({track({note(0, 480, ""), note(100, 240, "い")})})).second),
              QStringList{u8("音符の重なりを整える: C4 480tk → 100tk")});
}

TEST_F(NoteStructurePassesTest, ASlurOntoTheSamePitchComesOff)
{
    NoteEvent slurred = note(0, 480, "", 60);
    slurred.slurToNext = true;
    // The slur comes off even though the second note has its own lyric; the equal pitch decides.
    // The row shows the slur sign before the arrow and the bare pitch after it.
    const auto [result, report] = after(&StructurePasses::tieSlurConflictPass, song({track({slurred, note(480, 480, "あ", 60)})}));
    EXPECT_FALSE(result.tracks[0].notes[0].slurToNext);
    EXPECT_EQ(rowTexts(report), QStringList{u8("タイ/スラー二重解消: C4 \u2312 → C4")});

    // One changed value, pitch 62 instead of 60, and the slur stays.
    const MusicDocument other = song({track({slurred, note(480, 480, "あ", 62)})});
    EXPECT_EQ(trackNotes(after(&StructurePasses::tieSlurConflictPass, other).first), trackNotes(other));
}

} // namespace
} // namespace orvel::test
