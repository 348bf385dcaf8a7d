// The character passes: composition, UTAU leftovers, old kana, bracketed
// readings and symbols, white space, emoji and invisible characters.
#include "validation/cleanup/cleanup_fixture.h"
#include "validation/cleanup/lyric_character_passes.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using CharPasses = LyricCharacterPasses;

struct LyricCase {
    QString lyric;
    QString expected; // the lyric after the pass
};

class LyricCharacterPassesTest : public CleanupFixture {
protected:
    // Each lyric alone through the pass: the new lyric, and one row under
    // `action` exactly when it changed.
    void expectLyrics(Pass pass, const QString &action, std::initializer_list<LyricCase> cases)
    {
        // QString compares code units, so a kana with a separate sound mark and its composed form
        // count as different lyrics here, and a row is expected.
        for (const LyricCase &c : cases) {
            const auto [result, report] = after(pass, songOfLyric(c.lyric));
            // A pass may remove the note altogether, as the UTAU pass does with a lone R, and
            // reading notes[0] would then be out of range.
            ASSERT_EQ(result.tracks[0].notes.size(), 1);
            EXPECT_EQ(result.tracks[0].notes[0].lyric, c.expected) << c.lyric.toStdString();
            if (c.expected == c.lyric) {
                EXPECT_TRUE(report.entries.isEmpty()) << c.lyric.toStdString();
            } else {
                // A failed ASSERT leaves this helper but not the test that called it, so the
                // remaining cases of the table are skipped while later statements of the test
                // still run.
                ASSERT_EQ(report.entries.size(), 1) << c.lyric.toStdString();
                EXPECT_EQ(report.entries[0].action, action);
                EXPECT_EQ(report.entries[0].before, c.lyric);
                EXPECT_EQ(report.entries[0].after, c.expected);
                EXPECT_EQ(report.byCategory.value(action), 1);
            }
        }
    }
};

TEST_F(LyricCharacterPassesTest, CompositionJoinsSeparateSoundMarks)
{
    expectLyrics(&CharPasses::nfcNormalizePass, u8("濁点正規化"),
                 {{u8("か\u3099"), u8("が")}, {u8("は\u309A"), u8("ぱ")}, {u8("が"), u8("が")}, {u8(""), u8("")}});
}

TEST_F(LyricCharacterPassesTest, UTAUMarksGoAndLoneRNotesAreRemovedInUnmutedTracksOnly)
{
    // 強 and 弱 go from the end of a lyric when they directly follow kana, even two in a row. After
    // a space, after kanji or alone they stay. A percent sign goes wherever it stands, and RR and
    // R1 don't count as a lone R.
    expectLyrics(&CharPasses::utauResiduePass, u8("UTAU 残骸除去"),
                 {{u8("あ強"), u8("あ")},
                  {u8("か弱強"), u8("か")},
                  {u8("%あ"), u8("あ")},
                  {u8("あ%い"), u8("あい")},
                  {u8("%R"), u8("R")}, // a rest only from the next run on
                  {u8("強"), u8("強")},
                  {u8("あ 強"), u8("あ 強")},
                  {u8("漢強"), u8("漢強")},
                  {u8("RR"), u8("RR")},
                  {u8("R1"), u8("R1")}});

    // This R is a phoneme and not a rest, because the note carries source phonemes. It must
    // outlive the pass.
    NoteEvent phonemes = note(960, 240, "R");
    phonemes.sourcePhonemes = u8("R");
    // Spaces and case don't matter for a rest, so both R and " r " go. The same R in the muted
    // second track stays.
    const MusicDocument input = song({track({note(0, 240, "R"), note(240, 240, " r "), note(480, 240, "ら"), phonemes}),
                                      track({note(0, 240, "R")}, "", true)});
    const auto [result, report] = after(&CharPasses::utauResiduePass, input);
    EXPECT_EQ(lyrics(result.tracks[0]), (QStringList{u8("ら"), u8("R")}));
    EXPECT_EQ(lyrics(result.tracks[1]), (QStringList{u8("R")}));
    // The before text is the raw lyric with its spaces, which is why the second row shows double
    // spaces.
    EXPECT_EQ(rowTexts(report), (QStringList{u8("UTAU 残骸除去: R → (休符)"), u8("UTAU 残骸除去:  r  → (休符)")}));
    EXPECT_EQ(report.byCategory.value(u8("UTAU 残骸除去")), 2);
    // The row keeps the removed note's own tick, although the first removal had already shortened
    // the list.
    EXPECT_EQ(report.entries[1].tick, 240);
}

TEST_F(LyricCharacterPassesTest, OldKanaBecomeModernKana)
{
    // The script is kept: hiragana becomes hiragana and katakana becomes katakana. Lyrics already
    // in modern kana get no row.
    expectLyrics(&CharPasses::unreadableKanaPass, u8("古い仮名→今の仮名"),
                 {{u8("ゐ"), u8("い")}, {u8("こゑ"), u8("こえ")}, {u8("ヰヱ"), u8("イエ")}, {u8("いえ"), u8("いえ")}});
}

// A reading in kana replaces the kanji right before its bracket, and kana further ahead stays, as
// in あの桜(さくら). The choice is made for the whole lyric: in 春(はる)夏(x) the second reading is not
// kana, so the good first one is not adopted either.
TEST_F(LyricCharacterPassesTest, BracketReadingsAreAdoptedOrTheBracketsGoAsSymbols)
{
    const QString adopted = u8("読み仮名を採用");
    const QString removed = u8("記号除去");
    const struct {
        const char *lyric;
        const char *expected;
        // Refers to one of the two strings above, which must therefore outlive the table.
        const QString &action;
    } cases[] = {
        {"桜(さくら)", "さくら", adopted},
        {"桜（さくら）", "さくら", adopted},
        {"あの桜(さくら)", "あのさくら", adopted},
        {"春(はる)夏(なつ)", "はるなつ", adopted},
        {"桜(サクラー)", "サクラー", adopted},
        {" 桜(さくら) ", "さくら", adopted},
        // Fall-backs: the brackets go as symbols and kanji and reading stay side by side.
        {"桜(桜)", "桜桜", removed},
        {"桜(sa)", "桜sa", removed},
        {"桜()", "桜", removed},
        {"(さくら)", "さくら", removed},
        {"あ(さくら)", "あさくら", removed},
        {"桜(さくら", "桜さくら", removed},
        {"春(はる)夏(x)", "春はる夏x", removed},
    };
    for (const auto &c : cases) {
        const auto [result, report] = after(&CharPasses::symbolsPass, songOfLyric(u8(c.lyric)));
        EXPECT_EQ(result.tracks[0].notes[0].lyric, u8(c.expected)) << c.lyric;
        // One row per note, even when two readings are adopted in the same lyric.
        ASSERT_EQ(report.entries.size(), 1) << c.lyric;
        EXPECT_EQ(report.entries[0].action, c.action) << c.lyric;
    }
}

TEST_F(LyricCharacterPassesTest, SymbolsGoExceptFromLyricsOfSymbolsAlone)
{
    // A lyric that would have no text left is kept as it was, even with spaces around the symbol.
    // Otherwise spaces are left in place, unlike in the adopted readings above, which come out
    // trimmed.
    expectLyrics(&CharPasses::symbolsPass, u8("記号除去"),
                 {{u8("あ！"), u8("あ")},
                  {u8("「か」"), u8("か")},
                  {u8("※ら"), u8("ら")},
                  {u8(" あ! "), u8(" あ ")}, // the white-space pass trims
                  {u8("！"), u8("！")},
                  {u8(" ※ "), u8(" ※ ")},
                  {u8("あ"), u8("あ")}});
}

TEST_F(LyricCharacterPassesTest, AVowelDropMarkStaysOnlyWhereItTakesEffectAndKeepsTheNoteWhole)
{
    // The exclamation mark gives the pass something to remove, so the first two cases change
    // whatever happens to the drop mark. The last case has none and shows that a working mark
    // alone doesn't put the note into keepWhole: the lyric must also have changed.
    const struct {
        const char *lyric;
        const char *expected;
        bool keptWhole;
    } cases[] = {
        {"す’き!", "す’き", true},  // after a consonant-and-vowel mora: stays
        {"あ’い!", "あい", true},   // after a plain vowel: goes
        {"す’", "す", true},        // a single mora: goes
        {"す’き", "す’き", false},  // nothing changed, nothing recorded
    };
    for (const auto &c : cases) {
        // The input is kept in a variable because keepWhole holds note ids, and the pass works on
        // a copy with the same ids.
        const MusicDocument input = songOfLyric(u8(c.lyric));
        const auto [result, report] = after(&CharPasses::symbolsPass, input);
        EXPECT_EQ(result.tracks[0].notes[0].lyric, u8(c.expected)) << c.lyric;
        EXPECT_EQ(report.keepWhole.contains(input.tracks[0].notes[0].id), c.keptWhole) << c.lyric;
    }
}

TEST_F(LyricCharacterPassesTest, PhonemeLyricsKeepTheirSpacesRestsAndSymbols)
{
    // The lyric holds spaces and a symbol, which the white-space and symbol passes would take out
    // of an ordinary lyric. Source phonemes exempt the note from these passes.
    NoteEvent phonemes = note(0, 480, "k a !");
    phonemes.sourcePhonemes = u8("k a !");
    for (const Pass pass : {&CharPasses::utauResiduePass, &CharPasses::symbolsPass, &CharPasses::whitespacePass}) {
        const auto [result, report] = after(pass, song({track({phonemes})}));
        EXPECT_EQ(result.tracks[0].notes[0].lyric, u8("k a !"));
        EXPECT_TRUE(report.entries.isEmpty());
    }
}

TEST_F(LyricCharacterPassesTest, WhiteSpaceGoesButZeroWidthCharactersAreLeftToTheEmojiPass)
{
    // The ideographic space, tab and line break count as white space inside a lyric as well as at
    // its ends. U+200B and U+FEFF don't, so they must come through unchanged.
    expectLyrics(&CharPasses::whitespacePass, u8("空白除去"),
                 {{u8("あ\u3000い"), u8("あい")},
                  {u8(" か\n"), u8("か")},
                  {u8("\tら"), u8("ら")},
                  {u8("あ\u200Bい"), u8("あ\u200Bい")},
                  {u8("あ\uFEFF"), u8("あ\uFEFF")}});
}

TEST_F(LyricCharacterPassesTest, EmojiAndInvisibleScalarsGoWhileTextLikeEmojiStay)
{
    expectLyrics(&CharPasses::emojiControlPass, u8("絵文字/制御文字"),
                 {{u8("あ\u200Bい"), u8("あい")},
                  {u8("あ\u231A"), u8("あ")},      // emoji presentation below U+238D
                  {u8("\u2B50ら"), u8("ら")},      // a star
                  {u8("か\U0001F3B5"), u8("か")},  // musical notes
                  {u8("あ\t"), u8("あ")},
                  {u8("\u266Aあ"), u8("\u266Aあ")}, // an eighth note has no Emoji property
                  {u8("\u00A9"), u8("\u00A9")},
                  {u8("1\uFE0F\u20E3"), u8("1\uFE0F\u20E3")}, // a keycap sequence
                  {u8("か\u3099"), u8("か\u3099")}});
}

TEST_F(LyricCharacterPassesTest, MutedAndEmptyTracksAreLeftAlone)
{
    // The lyric has a separate sound mark, a space and a symbol, so the composition, white-space
    // and symbol passes would each change it if the track were not muted. The second track has no
    // notes, which the passes must accept.
    const MusicDocument input = song({track({note(0, 480, "か\u3099 ！")}, "", true), track({})});
    for (const Pass pass : {&CharPasses::nfcNormalizePass, &CharPasses::utauResiduePass, &CharPasses::unreadableKanaPass, &CharPasses::symbolsPass,
                            &CharPasses::whitespacePass, &CharPasses::emojiControlPass}) {
        const auto [result, report] = after(pass, input);
        // Whole notes are compared, not just lyrics, so a change to another compared field would
        // show too.
        EXPECT_EQ(result.tracks[0].notes, input.tracks[0].notes);
        EXPECT_TRUE(report.entries.isEmpty());
    }
}

} // namespace
} // namespace orvel::test
