// The reading passes: half-width kana, kanji readings, the particle を and
// katakana turned into the hiragana NEUTRINO reads.
#include "validation/cleanup/cleanup_fixture.h"
#include "validation/cleanup/lyric_reading_passes.h"

#include "base/unicode_text.h"
#include "lyrics/hiragana_reading_service.h"
#include "lyrics/string_transform.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using ReadingPasses = LyricReadingPasses;

// Runs one reading pass at a time over small songs built by the fixture helpers and checks both
// results: the lyric left in the note and the row logged for it.
class LyricReadingPassesTest : public CleanupFixture {
protected:
    // Puts each lyric alone into a song and runs the pass over it. A pair with equal halves states
    // that the pass leaves the lyric as it is and logs nothing; a pair with different halves asks
    // for exactly one row, worded as action, old lyric, arrow, new lyric.
    void expectLyrics(Pass pass, const QString &action, std::initializer_list<std::pair<const char *, const char *>> cases)
    {
        for (const auto &[lyric, expected] : cases) {
            const auto [result, report] = after(pass, songOfLyric(u8(lyric)));
            EXPECT_EQ(result.tracks[0].notes[0].lyric, u8(expected)) << lyric;
            const bool changed = u8(lyric) != u8(expected);
            // ASSERT rather than EXPECT, because first() below needs a row to read. A failure
            // returns from this helper, so the remaining pairs of the call are not tried.
            ASSERT_EQ(report.entries.size(), changed ? 1 : 0) << lyric;
            if (changed)
                EXPECT_EQ(rowTexts(report).first(), action + QStringLiteral(": ") + u8(lyric) + QStringLiteral(" → ")
                                                        + u8(expected));
        }
    }
};

TEST_F(LyricReadingPassesTest, HalfWidthKanaBecomeFullWidthWithVoicedMarksComposed)
{
    // U+FF76 and U+FF9E are a half-width カ and its voiced mark, two scalars that must give the one
    // kana ガ. The last pair is full-width already and so logs no row.
    expectLyrics(&ReadingPasses::halfWidthKanaPass, u8("半角カナ→全角"),
                 {{"\uFF76\uFF9E", "ガ"}, {"\uFF8A\uFF9F", "パ"}, {"あ\uFF76", "あカ"}, {"\uFF70", "ー"}, {"カ", "カ"}});
    const auto [result, report] = after(&ReadingPasses::halfWidthKanaPass, songOfLyric(u8("\uFF76\uFF9E")));
    // ガ has to be one character; カ followed by a separate mark could look the same and still fail
    // here.
    EXPECT_EQ(UnicodeText::characters(result.tracks[0].notes[0].lyric).size(), 1);

    NoteEvent phonemes = note(0, 480, "\uFF76");
    // Source phonemes equal to the lyric mark the note as spelled in phonemes, so the pass must
    // leave even a half-width lyric alone and log nothing.
    phonemes.sourcePhonemes = phonemes.lyric;
    EXPECT_TRUE(after(&ReadingPasses::halfWidthKanaPass, song({track({phonemes})})).second.entries.isEmpty());
}

TEST_F(LyricReadingPassesTest, KanjiAreReadAndKanaAloneIsNeverReRead)
{
    // Katakana the reading service would give as hiragana proves it is not asked.
    expectLyrics(&ReadingPasses::kanjiToHiraganaPass, u8("漢字→ひらがな"), {{"カナ", "カナ"}, {"さくら", "さくら"}, {"々", "々"}});
    // The skip comes after the kana cases, so those are still checked on a machine without the
    // dictionary.
    if (!HiraganaReadingService::shared().isAvailable())
        GTEST_SKIP() << "no IPA dictionary for the reading service";
    expectLyrics(&ReadingPasses::kanjiToHiraganaPass, u8("漢字→ひらがな"), {{"桜", "さくら"}, {"空", "そら"}, {"花", "はな"}});
}

TEST_F(LyricReadingPassesTest, OnlyALoneWoBecomesO)
{
    // The match is on the whole lyric as written: a space on either side, a second kana or the
    // katakana ヲ is enough to keep it.
    expectLyrics(&ReadingPasses::particleHaPass, u8("「を」→「お」"),
                 {{"を", "お"}, {" を", " を"}, {"を ", "を "}, {"をを", "をを"}, {"をか", "をか"}, {"ヲ", "ヲ"}});
}

TEST_F(LyricReadingPassesTest, KatakanaBecomeHiraganaAndTheLongVowelMarkStays)
{
    // ー has no hiragana form and stays, so ファー becomes ふぁー. Latin text and hiragana pass through
    // without a row.
    expectLyrics(&ReadingPasses::foreignKanaPass, u8("カタカナ→ひらがな"),
                 {{"ヴ", "ゔ"}, {"ファー", "ふぁー"}, {"ヲ", "を"}, {"ka", "ka"}, {"さくら", "さくら"}, {"ー", "ー"}});
}

TEST_F(LyricReadingPassesTest, ALoneKatakanaWoEndsAsWoWhenBothPassesRun)
{
    MusicDocument document = songOfLyric(u8("ヲ"));
    CleanupReport report;
    // The order matters. This pass sees ヲ, which is not を, and leaves it; the next one turns it
    // into を. Run the other way round, the fresh を would become お.
    ReadingPasses::particleHaPass(document, report);
    ReadingPasses::foreignKanaPass(document, report);
    EXPECT_EQ(document.tracks[0].notes[0].lyric, u8("を"));
}

// The katakana pass hands a lyric to the transform only when it holds a
// Katakana-script scalar; every other scalar of the kana areas must be one
// the transform leaves as it is.
TEST_F(LyricReadingPassesTest, TheKatakanaLookSkipsOnlyWhatTheTransformLeavesAlone)
{
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x3000, 0x33FF}, {0xFF00, 0xFFEF}, {0x1AFF0, 0x1B16F}, {0x31F0, 0x31FF}, {0x20, 0x7E}};
    for (const auto &[first, last] : ranges) {
        for (char32_t c = first; c <= last; ++c) {
            const QString text = UnicodeText::fromScalar(c);
            // The check goes one way: a false answer must mean the transform changes nothing. A
            // true answer for a scalar that the transform would keep costs a needless call and is
            // accepted.
            if (!ReadingPasses::mayHoldKatakana(text))
                EXPECT_EQ(StringTransform::katakanaToHiragana(text), text) << std::hex << uint32_t(c);
        }
    }
}

TEST_F(LyricReadingPassesTest, MutedTracksKeepEveryLyric)
{
    // The third argument of track() mutes it. On an unmuted track each of these lyrics would be
    // changed by one of the passes below.
    const MusicDocument input = song({track({note(0, 480, "\uFF76"), note(480, 480, "を"), note(960, 480, "ヴ")}, "", true)});
    for (const Pass pass : {&ReadingPasses::halfWidthKanaPass, &ReadingPasses::kanjiToHiraganaPass, &ReadingPasses::particleHaPass, &ReadingPasses::foreignKanaPass}) {
        const auto [result, report] = after(pass, input);
        EXPECT_EQ(result.tracks[0].notes, input.tracks[0].notes);
        EXPECT_TRUE(report.entries.isEmpty());
    }
}

} // namespace
} // namespace orvel::test
