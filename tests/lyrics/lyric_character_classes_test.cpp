/*
 * Checks how lyric text is sorted into character classes, at two levels. The first test asks
 * whether a text contains at least one scalar of a class, so each scalar counts by itself; the
 * second compares whole characters, where a base letter and its combining mark are one unit. The
 * last test fixes the sizes and some members of the character sets, so a change to a set has to be
 * repeated here.
 */
#include "lyrics/lyric_character_classes.h"

#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

using orvel::LyricCharacterClasses;
using orvel::test::u;

TEST(LyricCharacterClassesTest, ScalarClasses)
{
    using C = LyricCharacterClasses;
    struct Case {
        const char *text;
        bool xmlInvalid, xmlValid, combining, kanji, nonHiragana, nonKana, nonHalfwidth,
            nonAsciiLetter, invisible;
    };
    // Each column asks whether some scalar fits, so the empty text is false throughout. The
    // classes overlap: a tab is valid XML yet invisible, and a combining voicing mark still counts
    // as hiragana and kana. ー and ・ are kana but not hiragana. Of the zero width characters,
    // U+200B is invisible here and U+200D is not.
    const Case cases[] = {
        // text             inv    valid  comb   kanji  nonHir nonKan nonHW  nonAsc invis
        {"",                false, false, false, false, false, false, false, false, false},
        {"か\tき",          false, true,  false, false, true,  true,  true,  true,  true},
        {"\x08",            true,  false, false, false, true,  true,  true,  true,  true},
        {"あ\uFFFE",        true,  true,  false, false, true,  true,  true,  true,  true},
        {"か\u3099",        false, true,  true,  false, false, false, true,  true,  false},
        {"が",              false, true,  false, false, false, false, true,  true,  false},
        {"ゝ",              false, true,  false, false, false, false, true,  true,  false},
        {"ー・",            false, true,  false, false, true,  false, true,  true,  false},
        {"漢\u3400",        false, true,  false, true,  true,  true,  true,  true,  false},
        {"ｶﾞ",              false, true,  false, false, true,  true,  false, true,  false},
        {"Abc",             false, true,  false, false, true,  true,  true,  false, false},
        {"Ab1",             false, true,  false, false, true,  true,  true,  true,  false},
        {"a\u200D",         false, true,  false, false, true,  true,  true,  true,  false},
        {"a\u200B",         false, true,  false, false, true,  true,  true,  true,  true},
        {"e\u0301",         false, true,  true,  false, true,  true,  true,  true,  false},
    };
    for (const Case &c : cases) {
        const QString t = u(c.text);
        EXPECT_EQ(C::containsXMLInvalidCharacters(t), c.xmlInvalid) << c.text;
        // This is not the opposite of the check before it. あ followed by U+FFFE holds one valid
        // and one invalid scalar, so both are true, while the empty text makes both false.
        EXPECT_EQ(C::containsXMLValidScalar(t), c.xmlValid) << c.text;
        EXPECT_EQ(C::containsCombiningMarks(t), c.combining) << c.text;
        EXPECT_EQ(C::containsKanji(t), c.kanji) << c.text;
        EXPECT_EQ(C::containsNonHiragana(t), c.nonHiragana) << c.text;
        EXPECT_EQ(C::containsNonKana(t), c.nonKana) << c.text;
        EXPECT_EQ(C::containsNonHalfwidthKatakana(t), c.nonHalfwidth) << c.text;
        EXPECT_EQ(C::containsNonASCIILetter(t), c.nonAsciiLetter) << c.text;
        EXPECT_EQ(C::containsInvisibleCharacters(t), c.invisible) << c.text;
    }
    // The values sit at the edges of the XML range: tab and carriage return are allowed controls,
    // 0x1F is the last refused one before the space, 0xD800 is the first surrogate and 0x10FFFF
    // the last code point.
    EXPECT_FALSE(C::isXMLInvalidScalar(0x09));
    EXPECT_FALSE(C::isXMLInvalidScalar(0x0D));
    EXPECT_TRUE(C::isXMLInvalidScalar(0x1F));
    EXPECT_TRUE(C::isXMLInvalidScalar(0xD800));
    EXPECT_FALSE(C::isXMLInvalidScalar(0x10FFFF));
}

TEST(LyricCharacterClassesTest, CharacterClassesCompareWholeCharacters)
{
    using C = LyricCharacterClasses;
    EXPECT_TRUE(C::containsUnreadableKana(u("かヶ")));
    EXPECT_FALSE(C::containsUnreadableKana(u("ヶ\u0301"))); // not the character ヶ
    EXPECT_FALSE(C::containsUnreadableKana(QString()));

    struct Case {
        const char *text;
        bool punctuationOnly;
    };
    // One character outside the set is enough for false, so the empty text is true. Blanks pass
    // along with the marks, including U+3000, U+00A0 and a line break. The long dashes pass but
    // the ASCII hyphen does not, and an exclamation mark with a combining accent is a different
    // character from the plain mark.
    const Case cases[] = {
        {"", true},         {"！？ 」", true},  {"あ!", false}, {"※", true},
        {"’\u3000…", true}, {"\u00A0—–", true}, {"-", false},  {"!\u0301", false},
        {"\r\n「」", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(C::isPunctuationOnly(u(c.text)), c.punctuationOnly) << c.text;
}

TEST(LyricCharacterClassesTest, SetsHoldTheirMembers)
{
    using C = LyricCharacterClasses;
    EXPECT_EQ(C::lyricPunctuation().size(), 21);
    EXPECT_EQ(C::lyricMarks().size(), 2);
    EXPECT_EQ(C::smallKanaCharacters().size(), 21);
    EXPECT_EQ(C::standaloneSpecialCharacters().size(), 9);
    EXPECT_EQ(C::unreadableKanaCharacters().size(), 12);
    EXPECT_EQ(C::youonCharacters().size(), 6);
    EXPECT_EQ(C::lyricPlacementNoticeKeys().size(), 11);
    EXPECT_EQ(C::obsoleteKanaTable().value(u("ヱ")), u("エ"));
    // The wave dash U+301C and the fullwidth tilde U+FF5E look alike in many fonts but are
    // separate code points, so the set needs both.
    EXPECT_TRUE(C::lyricPunctuation().contains(u("\u301C")));
    EXPECT_TRUE(C::lyricPunctuation().contains(u("\uFF5E")));
    EXPECT_TRUE(C::smallKanaCharacters().contains(u("ヮ")));
}
