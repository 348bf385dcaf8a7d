/*
 * Checks the text helpers that clean and rewrite a lyric: normalising, dropping or showing unusual
 * characters, stripping UTAU leftovers, and converting old, small or halfwidth kana. Most cases
 * are input and expected pairs run through one function. Several rows guard what must stay
 * unchanged, since these helpers edit only the characters they are meant for. What counts as a
 * blank or as invisible differs between them, so a character removed by one may be kept by
 * another.
 */
#include "lyrics/lyric_text.h"

#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

#include <optional>

using orvel::LyricText;
using orvel::test::u;

namespace {

struct TextCase {
    const char *input;
    const char *expected;
};

} // namespace

TEST(LyricTextTest, NormalizeComposesRemovesInvalidAndTrims)
{
    // The steps depend on each other: trimming has to see the text after invalid characters are
    // gone, or the blanks around a dropped U+0001 would stay at the start. Only the two ends are
    // trimmed.
    const TextCase cases[] = {
        {"", ""},
        {"\u3000あ\u200B", "あ"},      // ideographic space and zero width space trimmed
        {"か\u3099", "が"},            // decomposed voicing mark composed
        {"あ い", "あ い"},            // interior space stays
        {"あ\x01い", "あい"},          // control outside XML dropped
        {"\uFEFF\tあ\n\u0085", "あ"},  // BOM, tab, newline and NEL trimmed
        {" \x01 あ", "あ"},            // dropping U+0001 leaves spaces that are trimmed
        {"\u2028か\u2029", "か"},      // line and paragraph separators are trim characters
        {"\u200Dか", "\u200Dか"},      // zero width joiner is not trimmed
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(LyricText::normalizeLyricText(u(c.input)), u(c.expected)) << c.input;
}

TEST(LyricTextTest, NormalizeComposesOnlyWhenACombiningMarkIsPresent)
{
    // U+212B ANGSTROM SIGN changes under NFC; without a combining mark the
    // text is left as it stands.
    EXPECT_EQ(LyricText::normalizeLyricText(u("\u212B")), u("\u212B"));
    // The accent after the a switches composition on for the whole text, so U+212B at the front
    // turns into U+00C5 too, although no mark follows it.
    EXPECT_EQ(LyricText::normalizeLyricText(u("\u212Ba\u0301")), u("\u00C5\u00E1"));
}

TEST(LyricTextTest, RemovingXMLInvalidCharactersKeepsTheXMLCharRange)
{
    // U+1F600 takes two UTF-16 units in a QString. It must survive while the single surrogate
    // appended next is dropped, so units have to be judged as pairs and not one by one.
    QString text = u("a\tb\nc\rd\x08\uFFFE\uFFFF\U0001F600");
    text.append(QChar(0xD800)); // a lone surrogate is never XML
    EXPECT_EQ(LyricText::removingXMLInvalidCharacters(text), u("a\tb\nc\rd\U0001F600"));
    EXPECT_EQ(LyricText::removingXMLInvalidCharacters(QString()), QString());
}

TEST(LyricTextTest, RevealingInvisibleCharactersSpellsThemOut)
{
    // The code is written in upper case hex with at least four digits, so a tab becomes <U+0009>,
    // and with five where the value needs them. Tab is shown although XML allows it.
    const TextCase cases[] = {
        {"あ\u200Bい", "あ<U+200B>い"},
        {"\t", "<U+0009>"},
        {"か\u200Dき", "か\u200Dき"},          // ZWJ is not invisible here
        {"\uFEFF\u2060\u200C", "<U+FEFF><U+2060><U+200C>"},
        {"x\U0001FFFE", "x<U+1FFFE>"},          // noncharacter, five digits
        {"\uFDD0", "<U+FDD0>"},
        {"\x7F", "<U+007F>"},
        {"かな", "かな"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(LyricText::revealingInvisibleCharacters(u(c.input)), u(c.expected)) << c.input;
}

TEST(LyricTextTest, RemovingWhitespaceKeepsZeroWidthCharacters)
{
    // Blanks go wherever they stand, including U+3000 and U+00A0. U+200B and U+FEFF stay, even
    // though normalising trims them at the ends of a lyric.
    EXPECT_EQ(LyricText::removingWhitespace(u(" か\tき\u3000く\n\u00A0け\u200Bこ\uFEFF")),
              u("かきくけ\u200Bこ\uFEFF"));
}

TEST(LyricTextTest, UtauStrengthSuffixAndResidue)
{
    struct Case {
        const char *lyric;
        bool suffix;
        const char *stripped;
    };
    // The suffix counts only after kana, so 強 alone or after a Latin letter or a space is kept.
    // Percent signs are ignored wherever they stand: %か%強% is read as か強, has the suffix and
    // strips to か. They are not a suffix themselves, as あ% shows. A lyric that is just R or r
    // strips to nothing, but the word rest is left alone.
    const Case cases[] = {
        {" R ", false, ""},
        {"r", false, ""},
        {"rest", false, "rest"},
        {"あ%", false, "あ"},
        {"か強", true, "か"},
        {"か弱強 ", true, "か"},
        {"%か%強%", true, "か"},
        {"強", false, "強"},
        {"あ 強", false, "あ 強"},   // a space is not kana
        {"A強", false, "A強"},
        {"強か", false, "強か"},
        {"", false, ""},
        {" きゃ強\n", true, "きゃ"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LyricText::hasUTAUStrengthSuffix(u(c.lyric)), c.suffix) << c.lyric;
        EXPECT_EQ(LyricText::strippingUTAUResidue(u(c.lyric)), u(c.stripped)) << c.lyric;
    }
}

TEST(LyricTextTest, ModernizingKanaReportsOnlyChanges)
{
    // Each old kana is replaced within its own script, ヱ by エ and ゑ by え. When nothing changes the
    // result is nullopt, so a caller can tell "no change" from a new text without comparing.
    EXPECT_EQ(LyricText::modernizingKana(u("ゐる")), u("いる"));
    EXPECT_EQ(LyricText::modernizingKana(u("ヰヱゑ")), u("イエえ"));
    EXPECT_EQ(LyricText::modernizingKana(u("あい")), std::nullopt);
    EXPECT_EQ(LyricText::modernizingKana(QString()), std::nullopt);
    // A whole character must match: ゐ with a combining mark is not ゐ.
    EXPECT_EQ(LyricText::modernizingKana(u("ゐ\u0301")), std::nullopt);
}

TEST(LyricTextTest, FullWidthKanaConvertsHalfwidthRuns)
{
    // A halfwidth voicing mark merges with the kana before it, so the three characters ｳﾞｧ become
    // the two of ヴァ. Halfwidth brackets are converted as well, while spaces and Latin letters pass
    // through.
    const TextCase cases[] = {
        {"ｶﾞｷﾞabc", "ガギabc"},
        {"ｱ ｲ", "ア イ"},
        {"｢ｱ｣", "「ア」"},
        {"ﾊﾟｰﾃｨｰ", "パーティー"},
        {"ｳﾞｧ", "ヴァ"},
        {"かなabc", "かなabc"},
        {"", ""},
        // characters outside the runs are not normalised
        {"ｶか\u3099", "カか\u3099"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(LyricText::fullWidthKana(u(c.input)), u(c.expected)) << c.input;
}

TEST(LyricTextTest, PlainLyricScalars)
{
    struct Case {
        char32_t scalar;
        bool plain;
    };
    // Having the Unicode emoji property is not enough to be refused: the digit 1, the number sign,
    // U+203C and U+2194 have it and are plain, while U+1F600, U+23CF and U+2B50 are not. Joiners,
    // controls, noncharacters and surrogates are refused too.
    const Case cases[] = {
        {U'あ', true},     {U'1', true},      {U'#', true},      {0x203C, true},
        {0x2194, true},    {0x200D, false},   {0xFEFF, false},   {0x200B, false},
        {0x1F600, false},  {0x23CF, false},   {0x2B50, false},   {0x0001, false},
        {0xFDD0, false},   {0x1FFFE, false},  {0xD800, false},   {U'漢', true},
    };
    // The cast makes the stream print a number, in hex like the codes in the table; C++20 deletes
    // stream output of char32_t.
    for (const Case &c : cases)
        EXPECT_EQ(LyricText::isPlainLyricScalar(c.scalar), c.plain) << std::hex << static_cast<uint32_t>(c.scalar);
}

TEST(LyricTextTest, SmallHelpers)
{
    // Matches are returned in text order with repeats kept: 月 is left out and both ゝ remain.
    EXPECT_EQ(LyricText::unsupportedKanaCharacters(u("ヶ月ゝゝ")), u("ヶゝゝ"));
    EXPECT_EQ(LyricText::unsupportedKanaCharacters(u("かな")), QString());

    EXPECT_TRUE(LyricText::containsLatinLettersOrDigits(u("ａ")));
    EXPECT_TRUE(LyricText::containsLatinLettersOrDigits(u("１")));
    EXPECT_TRUE(LyricText::containsLatinLettersOrDigits(u("かZ")));
    EXPECT_FALSE(LyricText::containsLatinLettersOrDigits(u("あー")));
    EXPECT_FALSE(LyricText::containsLatinLettersOrDigits(QString()));

    // Only a text that is exactly one small ya, yu or yo is enlarged, within its own script. Other
    // small kana and longer texts such as きゃ come back unchanged.
    EXPECT_EQ(LyricText::enlargingSmallYaYuYo(u("ゃ")), u("や"));
    EXPECT_EQ(LyricText::enlargingSmallYaYuYo(u("ョ")), u("ヨ"));
    EXPECT_EQ(LyricText::enlargingSmallYaYuYo(u("ぁ")), u("ぁ"));
    EXPECT_EQ(LyricText::enlargingSmallYaYuYo(u("きゃ")), u("きゃ"));

    // The word set holds lower case entries and is matched exactly, so PAU is not found.
    EXPECT_TRUE(LyricText::lyricRestWords().contains(u("pau")));
    EXPECT_FALSE(LyricText::lyricRestWords().contains(u("PAU")));
    EXPECT_TRUE(LyricText::lyricJoinMarks().contains(u("ｰ")));
}
