#include "lyrics/lyric_analysis.h"

#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

using orvel::KanaReading;
using orvel::LyricAnalysis;
using orvel::LyricCharacterVerdict;
using orvel::LyricReadability;
using orvel::test::list;
using orvel::test::u;

TEST(LyricAnalysisTest, PhonemesOfKanaReadsMoraeUntilTheFirstUnreadableScalar)
{
    struct Case {
        const char *lyric;
        const char *morae;
        const char *read;
        const char *rest;
    };
    const Case cases[] = {
        {"きゃっと", "ky a|cl|t o", "きゃっと", ""},
        {"かー", "k a|ー", "かー", ""},
        {"す’き", "s u|k i", "す’き", ""},
        {"あa", "a", "あ", "a"},
        {"ヶ", "", "", "ヶ"},
        {"ｶ", "", "", "ｶ"},
        {"", "", "", ""},
        {" か\u3099 ", "g a", "が", ""},          // normalised before reading
        {"ヴぁ", "v a", "ヴぁ", ""},
        {"かきゃ!あ", "k a|ky a", "かきゃ", "!あ"},
        {"’", "", "’", ""},
    };
    for (const Case &c : cases) {
        const KanaReading expected{list(c.morae), u(c.read), u(c.rest)};
        EXPECT_EQ(LyricAnalysis::phonemesOfKana(u(c.lyric)), expected) << c.lyric;
    }
}

TEST(LyricAnalysisTest, Readability)
{
    EXPECT_EQ(LyricAnalysis::lyricReadability(u("  ")), LyricReadability::empty());
    EXPECT_EQ(LyricAnalysis::lyricReadability(u("\u200B")), LyricReadability::empty());
    EXPECT_EQ(LyricAnalysis::lyricReadability(u("ー")), LyricReadability::readable());
    EXPECT_EQ(LyricAnalysis::lyricReadability(u("’あ")), LyricReadability::readable());
    EXPECT_EQ(LyricAnalysis::lyricReadability(u("漢字")), LyricReadability::unreadable());
    EXPECT_EQ(LyricAnalysis::lyricReadability(u("’")), LyricReadability::unreadable());
    EXPECT_EQ(LyricAnalysis::lyricReadability(u("あ!")),
              LyricReadability::partlyReadable(u("あ"), u("!")));
    EXPECT_NE(LyricAnalysis::lyricReadability(u("あ!")),
              LyricReadability::partlyReadable(u("あ"), u("?")));
}

TEST(LyricAnalysisTest, PhonemeCount)
{
    struct Case {
        const char *lyric;
        int count;
    };
    const Case cases[] = {{"ー", 1}, {"ーー", 1}, {"かー", 2}, {"きゃっ", 3}, {"ん", 1},
                          {"?", 0},  {"", 0},     {"くゎん", 4}, {"か!きゃ", 2}, {"’ー’", 1}};
    for (const Case &c : cases)
        EXPECT_EQ(LyricAnalysis::phonemeCount(u(c.lyric)), c.count) << c.lyric;
}

// A text that ends the kana reading for good leaves a lyric's count as it
// is, whatever is joined after it; kana, the marks the reading reads or
// skips, what normalisation trims, drops or composes backwards never end it.
TEST(LyricAnalysisTest, ATextThatEndsTheReadingKeepsTheCountWhateverFollows)
{
    const char *ending[] = {"a", "ka", "A", "1", "?", "漢", "é", "Ω", "한", "ｶ", "か漢か"};
    const char *notEnding[] = {"か", "きゃ", "ー", "’", "\u3099", "\u0301", " ",
                               "\u200B", "\uFEFF", "\uFFFE", "\u1161", ""};
    for (const char *text : ending)
        EXPECT_TRUE(LyricAnalysis::endsKanaReading(u(text))) << text;
    for (const char *text : notEnding)
        EXPECT_FALSE(LyricAnalysis::endsKanaReading(u(text))) << text;

    // Before: what the lyric held already, composed or not; after: what is
    // joined, kana that would pair or compose with the end, marks and blanks.
    const char *before[] = {"", "か", "きゃ", "ー", "\u200B", "か\u3099"};
    const char *after[] = {"か", "ゃ", "ー", "’", "a", " か", "\u200B", "\uFFFE", "か\u3099"};
    for (const char *head : before) {
        for (const char *text : ending) {
            const QString lyric = u(head) + u(text);
            const bool composed = QString(u(head)).contains(QChar(0x3099));
            for (const char *tail : after) {
                // A first combining mark composes the whole lyric anew; the
                // claim holds while the lyric's normalisation stays.
                if (!composed && QString(u(tail)).contains(QChar(0x3099)))
                    continue;
                EXPECT_EQ(LyricAnalysis::phonemeCount(lyric + u(tail)),
                          LyricAnalysis::phonemeCount(lyric))
                    << head << "|" << text << "|" << tail;
            }
        }
    }
}

TEST(LyricAnalysisTest, ChouonSokuonAndSoundingLyrics)
{
    struct Case {
        const char *lyric;
        bool chouonOnly;
        bool sokuonOnly;
        bool startsWithChouonOrSokuon;
        bool sounding;
    };
    const Case cases[] = {
        {"", false, false, false, false},
        {"ー", true, false, true, false},
        {"ー’ー", true, false, true, true},
        {" っ ", false, true, true, false},
        {"ッ’", false, true, true, true},
        {"っか", false, false, true, true},
        {"ゃ", false, false, false, false},
        {"か", false, false, false, true},
        {"  ", false, false, false, false},
    };
    for (const Case &c : cases) {
        const QString lyric = u(c.lyric);
        EXPECT_EQ(LyricAnalysis::isChouonOnly(lyric), c.chouonOnly) << c.lyric;
        EXPECT_EQ(LyricAnalysis::isSokuonOnly(lyric), c.sokuonOnly) << c.lyric;
        EXPECT_EQ(LyricAnalysis::startsWithChouonOrSokuon(lyric), c.startsWithChouonOrSokuon)
            << c.lyric;
        EXPECT_EQ(LyricAnalysis::isSoundingLyric(lyric), c.sounding) << c.lyric;
    }
}

TEST(LyricAnalysisTest, VowelDropMarkChecks)
{
    struct Case {
        const char *lyric;
        QList<bool> answers;
    };
    const Case cases[] = {
        {"す’き", {true}},
        {"あ’い", {false}},      // no consonant before the mark
        {"す’", {false}},        // only one mora in the lyric
        {"’すき", {false}},      // no mora before the mark
        {"すき", {}},
        {"", {}},
        {"す’き’た", {true, true}},
        {"かー’き", {false}},    // the last mora before the mark is a long vowel
        {"す!’き", {false}},     // the prefix is not read completely
    };
    for (const Case &c : cases)
        EXPECT_EQ(LyricAnalysis::vowelDropMarkChecks(u(c.lyric)), c.answers) << c.lyric;
}

TEST(LyricAnalysisTest, CharacterVerdict)
{
    struct Case {
        const char *lyric;
        LyricCharacterVerdict verdict;
    };
    using V = LyricCharacterVerdict;
    const Case cases[] = {
        {"R", V::UtauMark},           {"あ%", V::UtauMark},
        {"か強", V::UtauMark},        {"か1", V::LatinOrDigit},
        {"かａ", V::LatinOrDigit},    {"か@", V::OtherCharacter},
        {"漢", V::OtherCharacter},    {"か※", V::FalsettoOrVowelDrop},
        {"か!", V::Punctuation},      {"か!※", V::Punctuation},
        {"か\x01", V::InvisibleOnly}, {"かな", V::KanaOnly},
        {"", V::KanaOnly},            {"す’き", V::KanaOnly},
        {"あ’い", V::FalsettoOrVowelDrop}, {"か\u200B", V::OtherCharacter},
        {" R ", V::LatinOrDigit},     // only the exact lyric "R" is a UTAU rest
    };
    for (const Case &c : cases)
        EXPECT_EQ(LyricAnalysis::lyricCharacterVerdict(u(c.lyric)), c.verdict) << c.lyric;
}
