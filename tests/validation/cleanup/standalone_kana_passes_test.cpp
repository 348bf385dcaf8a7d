// Lone long-vowel marks, small tsu and small kana joined to their neighbours.
#include "validation/cleanup/cleanup_fixture.h"
#include "validation/cleanup/standalone_kana_passes.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using KanaPasses = StandaloneKanaPasses;

// Checks the three passes for marks that cannot be sung alone. ー turns into a vowel in place, っ
// folds forward into the next note and small kana fold back into the one before.
class StandaloneKanaPassesTest : public CleanupFixture {
protected:
    // Takes the document by value and returns it, so a song can be built and given another
    // resolution in one expression. The allowed gap depends on ppq.
    static MusicDocument withPpq(MusicDocument document, int64_t ppq)
    {
        document.ppq = ppq;
        return document;
    }
};

TEST_F(StandaloneKanaPassesTest, ALoneLongVowelTakesTheVowelOfANoteCloseBeforeIt)
{
    // The gap must be below half of ppq: at 480 a gap of 239 takes the vowel and 240 does not, and
    // at 1 ppq just 0 does. An expected ー means no change; ka and あ! end in nothing the pass can
    // read a vowel from.
    const struct {
        int64_t ppq;
        const char *previous;
        int64_t gap; // from the previous note's end
        const char *expected;
    } cases[] = {
        {480, "か", 239, "あ"},
        {480, "か", 240, "ー"},
        {480, "か", -100, "あ"}, // an overlap counts as adjacent
        {480, "かん", 0, "ん"},
        {480, "きゃ", 0, "あ"},
        {480, "ka", 0, "ー"},
        {480, "あ!", 0, "ー"},
        {1, "か", 0, "あ"},
        {1, "か", 1, "ー"},
    };
    for (const auto &c : cases) {
        const MusicDocument input =
            withPpq(song({track({note(0, 480, c.previous), note(480 + c.gap, 240, " ー ")})}), c.ppq);
        const auto [result, report] = after(&KanaPasses::standaloneChouonPass, input);
        const QString expected = u8(c.expected);
        // An untouched lyric must keep its spaces, while a replaced one is the bare vowel.
        EXPECT_EQ(result.tracks[0].notes[1].lyric, expected == u8("ー") ? u8(" ー ") : expected)
            << c.previous << " gap " << c.gap;
        if (expected != u8("ー")) {
            EXPECT_EQ(rowTexts(report), QStringList{u8("単独「ー」→前母音: ー → ") + expected});
            EXPECT_EQ(report.entries[0].noteID, input.tracks[0].notes[1].id);
        }
    }
}

TEST_F(StandaloneKanaPassesTest, ARowOfLongVowelsAllTakeTheSungVowelAndAFirstMarkStays)
{
    // The first mark has no note before it. The next two become あ one after the other, the second
    // reading a note that was itself a mark, and ーー is not a lone mark, which leaves a count of 2.
    const auto [result, report] = after(&KanaPasses::standaloneChouonPass,
                                        song({track({note(0, 240, "ー"), note(240, 240, "か"), note(480, 240, "ー"),
                                                     note(720, 240, "ー"), note(960, 240, "ーー")})}));
    EXPECT_EQ(lyrics(result.tracks[0]), (QStringList{u8("ー"), u8("か"), u8("あ"), u8("あ"), u8("ーー")}));
    EXPECT_EQ(report.byCategory.value(u8("単独「ー」→前母音")), 2);
}

TEST_F(StandaloneKanaPassesTest, ALoneSmallTsuFoldsIntoTheNextNoteAsHiragana)
{
    // The mark ends at 440, so a gap of 40 ticks to the target is still close enough to fold.
    NoteEvent target = note(480, 480, "タ", 64);
    target.velocity = 80;
    target.slurToNext = true;
    const auto [result, report] =
        after(&KanaPasses::standaloneSokuonPass, song({track({note(240, 200, "ッ", 62), target})}));
    ASSERT_EQ(result.tracks[0].notes.size(), 1);
    const NoteEvent &merged = result.tracks[0].notes[0];
    // The sung note survives with its id, pitch, velocity and slur. Just its start moves back to
    // 240, and its end stays at 960.
    EXPECT_EQ(merged.id, target.id);
    // The mark is written as っ whichever script it came in, while タ keeps its own.
    EXPECT_EQ(merged.lyric, u8("っタ"));
    EXPECT_EQ(merged.tick, 240);
    EXPECT_EQ(merged.endTick(), 960);
    EXPECT_EQ(merged.pitch, 64);
    EXPECT_EQ(merged.velocity, 80);
    EXPECT_TRUE(merged.slurToNext);
    EXPECT_EQ(rowTexts(report), QStringList{u8("単独「っ」統合: タ → っタ")});
    EXPECT_EQ(report.entries[0].tick, 240);

    // Overlapping still merges, from the earlier start; a last mark or one
    // after a rest stays.
    EXPECT_EQ(after(&KanaPasses::standaloneSokuonPass, song({track({note(0, 600, "っ"), note(480, 480, "か")})}))
                  .first.tracks[0].notes[0].tick,
              0);
    // Without a following note there is nothing to fold into, and the mark does not fall back on か
    // before it.
    EXPECT_EQ(lyrics(after(&KanaPasses::standaloneSokuonPass, song({track({note(0, 240, "か"), note(240, 240, "っ")})}))
                         .first.tracks[0]),
              (QStringList{u8("か"), u8("っ")}));
    // A gap of 240 ticks separates here, so both notes stay.
    EXPECT_EQ(lyrics(after(&KanaPasses::standaloneSokuonPass, song({track({note(0, 240, "っ"), note(480, 240, "か")})}))
                         .first.tracks[0]),
              (QStringList{u8("っ"), u8("か")}));
}

TEST_F(StandaloneKanaPassesTest, SmallKanaJoinTheNoteBeforeAtTheSamePitchOnly)
{
    // The mark gets a slur, a breath and an odd velocity to show which of them the surviving note
    // takes over.
    NoteEvent youon = note(240, 360, "ゃ");
    youon.slurToNext = true;
    youon.hasBreathAfter = true;
    youon.velocity = 10;
    const NoteEvent ki = note(0, 240, "き");
    const auto [result, report] = after(&KanaPasses::standaloneYouonPass, song({track({ki, youon})}));
    ASSERT_EQ(result.tracks[0].notes.size(), 1);
    const NoteEvent &merged = result.tracks[0].notes[0];
    EXPECT_EQ(merged.id, ki.id);
    EXPECT_EQ(merged.lyric, u8("きゃ"));
    EXPECT_EQ(merged.tick, 0);
    EXPECT_EQ(merged.endTick(), 600);
    // The merged note now ends where the mark did, at 600, so slur and breath come from the mark;
    // id, start and velocity stay those of き.
    EXPECT_TRUE(merged.slurToNext);
    EXPECT_TRUE(merged.hasBreathAfter);
    EXPECT_EQ(merged.velocity, 100);
    EXPECT_EQ(rowTexts(report), QStringList{u8("単独小書き統合: き → きゃ")});

    // Another pitch keeps the mark as a note of its own. Spaces and katakana do not matter, but ゎ
    // and a doubled ゃゃ are not joined.
    const struct {
        const char *mark;
        int64_t pitch;
        bool merges;
    } cases[] = {{"ゃ", 62, false}, {"ャ", 60, true}, {" ぁ ", 60, true}, {"ゎ", 60, false}, {"ゃゃ", 60, false}};
    for (const auto &c : cases) {
        const auto [other, otherReport] =
            after(&KanaPasses::standaloneYouonPass, song({track({note(0, 240, "き"), note(240, 240, c.mark, c.pitch)})}));
        EXPECT_EQ(other.tracks[0].notes.size(), c.merges ? 1 : 2) << c.mark;
    }
    // The mark as written, so a katakana mark stays katakana.
    EXPECT_EQ(after(&KanaPasses::standaloneYouonPass, song({track({note(0, 240, "キ"), note(240, 240, " ャ")})}))
                  .first.tracks[0].notes[0].lyric,
              u8("キャ"));
}

// Each fold writes into the note that survives, so a row of marks collects
// there instead of being lost with a note that is itself folded away.
TEST_F(StandaloneKanaPassesTest, ChainsOfMarksCollectInTheSurvivingNote)
{
    {
        // き takes ゃ first and then, as きゃ, takes ゅ; the end follows to 480 + 300 = 780. Both rows
        // therefore point to the id of き.
        const NoteEvent ki = note(0, 240, "き");
        const auto [result, report] = after(
            &KanaPasses::standaloneYouonPass, song({track({ki, note(240, 240, "ゃ"), note(480, 300, "ゅ")})}));
        ASSERT_EQ(result.tracks[0].notes.size(), 1);
        EXPECT_EQ(result.tracks[0].notes[0].lyric, u8("きゃゅ"));
        EXPECT_EQ(result.tracks[0].notes[0].endTick(), 780);
        EXPECT_EQ(rowTexts(report), (QStringList{u8("単独小書き統合: き → きゃ"), u8("単独小書き統合: きゃ → きゃゅ")}));
        EXPECT_EQ(report.entries[1].noteID, ki.id);
    }
    {
        // Here the surviving note comes last: っ folds into ッ, and that pair folds into か, which
        // starts at 0 in the end. The katakana mark turns into hiragana on the second fold, as the
        // rows show.
        const NoteEvent ka = note(480, 480, "か");
        const auto [result, report] = after(
            &KanaPasses::standaloneSokuonPass, song({track({note(0, 240, "っ"), note(240, 240, "ッ"), ka})}));
        ASSERT_EQ(result.tracks[0].notes.size(), 1);
        const NoteEvent &merged = result.tracks[0].notes[0];
        EXPECT_EQ(merged.id, ka.id);
        EXPECT_EQ(merged.lyric, u8("っっか"));
        EXPECT_EQ(merged.tick, 0);
        EXPECT_EQ(merged.endTick(), 960);
        EXPECT_EQ(rowTexts(report), (QStringList{u8("単独「っ」統合: ッ → っッ"), u8("単独「っ」統合: か → っっか")}));
    }
}

TEST_F(StandaloneKanaPassesTest, NeighboursAreTakenInStartOrderWithinOneUnmutedTrack)
{
    // Listed out of order, and two notes on one tick ordered by the list.
    const auto [result, report] = after(
        &KanaPasses::standaloneYouonPass, song({track({note(240, 240, "ゃ"), note(0, 240, "ち"), note(0, 240, "き")})}));
    // By start the order is ち, き, ゃ, with the tie at 0 settled by the list, so ゃ joins き. The
    // result keeps the list order of the two that remain.
    EXPECT_EQ(lyrics(result.tracks[0]), (QStringList{u8("ち"), u8("きゃ")}));

    // き and ゃ would join if they shared a track. They are split over two tracks first, then placed
    // together on a muted one.
    const MusicDocument input = song({track({note(0, 240, "き")}), track({note(240, 240, "ゃ")}),
                                      track({note(0, 240, "き"), note(240, 240, "ゃ")}, "", true)});
    for (const Pass pass : {&KanaPasses::standaloneChouonPass, &KanaPasses::standaloneSokuonPass, &KanaPasses::standaloneYouonPass}) {
        const auto [other, otherReport] = after(pass, input);
        EXPECT_EQ(trackNotes(other), trackNotes(input));
        EXPECT_TRUE(otherReport.entries.isEmpty());
    }
}

} // namespace
} // namespace orvel::test
