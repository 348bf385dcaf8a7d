/*
 * Pins down the text helpers of the import code: decoding legacy byte strings, reading numbers,
 * classifying characters, and splitting or shortening text. Each test feeds literal inputs to free
 * functions and compares whole results, with no state carried from one test to the next. Input
 * that a decoder or parser refuses gives an empty optional, which the tests keep apart from a
 * valid empty or zero result.
 */
#include "import/import_text.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(ImportTextTest, DecodeJapaneseTextPrefersUtf8ThenCp932)
{
    EXPECT_EQ(decodeJapaneseText(QByteArray("Tempo=120")), QStringLiteral("Tempo=120"));
    EXPECT_EQ(decodeJapaneseText(QByteArray("\xE3\x81\x82")), QStringLiteral("あ"));
    // 0x82 is a UTF-8 continuation byte and cannot open a character, so UTF-8 fails here and CP932
    // supplies the kana.
    EXPECT_EQ(decodeJapaneseText(QByteArray("\x82\xA0")), QStringLiteral("あ"));
    // Circled digit one: only in the Windows table.
    EXPECT_EQ(decodeJapaneseText(QByteArray("\x87\x40")), QStringLiteral("①"));
    EXPECT_FALSE(decodeJapaneseText(QByteArray("\x82")));     // cut-off lead byte
    EXPECT_FALSE(decodeJapaneseText(QByteArray("\xA0\xFD"))); // in no table
}

TEST(ImportTextTest, DecodeBig5WithKana)
{
    const auto cp950 = LegacyEncoding::Cp950;
    EXPECT_EQ(decodeBig5WithKana(QByteArray("\xC6\xA5"), cp950), QStringLiteral("ぁ"));
    EXPECT_EQ(decodeBig5WithKana(QByteArray("\xC7\xB0"), cp950), QStringLiteral("ヶ"));
    EXPECT_EQ(decodeBig5WithKana(QByteArray("a\xC6\xA1\xA4\xA4"), cp950), QStringLiteral("aヾ中"));
    // The final C6 lacks its second byte, and that refuses the whole text, not just its last
    // character.
    EXPECT_FALSE(decodeBig5WithKana(QByteArray("\xC6\xA5\xC6"), cp950));
    // No bytes at all is a success with an empty string, unlike the refusal above.
    EXPECT_EQ(decodeBig5WithKana(QByteArray(), cp950), QString());
}

TEST(ImportTextTest, ParseImportedNumber)
{
    // A single comma is read by what follows it: "1,234" groups thousands and gives 1234, while
    // "1,5" is a decimal comma and gives 1.5. "1,2,3" fits neither reading and is refused, as is
    // 1e400, which overflows a double.
    struct Case {
        const char *text;
        std::optional<double> expected;
    } cases[] = {
        {"120", 120}, {"\u3000１２０．５\u3000", 120.5}, {"1,234", 1234}, {"1,234.5", 1234.5},
        {"1,5", 1.5}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000}, {"－１２", -12}, {"-0", 0},
        {"\t 7 ", 7}, {"12345678901234567890", 12345678901234567890.0},
        {"1,2,3", std::nullopt}, {"1e400", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"0x10", std::nullopt}, {"+", std::nullopt}, {"", std::nullopt},
        {"\u221212", std::nullopt}, {"1\n", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto value = parseImportedNumber(QString::fromUtf8(c.text));
        // A mismatch ends the test here, so below this line both optionals are filled or both are
        // empty.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.text;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.expected) << c.text;
        }
    }
    EXPECT_FALSE(parseImportedNumber(std::nullopt));
}

TEST(ImportTextTest, CharacterPredicates)
{
    struct Case {
        const char *text;
        bool nonMark;
    } marks[] = {{"D4", false}, {"↑強", false}, {"＃", false}, {"C#5", false}, {"", false},
                 {"あ", true}, {"a'", true}, {"a\u2019", true}, {"a b", true}};
    for (const Case &c : marks)
        EXPECT_EQ(containsNonMarkCharacter(QString::fromUtf8(c.text)), c.nonMark) << c.text;

    EXPECT_FALSE(containsNonASCII(QString()));
    EXPECT_TRUE(containsNonASCII(QStringLiteral("aé")));
    EXPECT_TRUE(containsFullWidthASCII(QStringLiteral("x１")));
    EXPECT_FALSE(containsFullWidthASCII(QStringLiteral("あ")));
    EXPECT_EQ(kanaScalarsOnly(QStringLiteral("aあ1カヺ漢")), QStringLiteral("あカヺ"));
    // The last character takes two UTF-16 units, yet must stay one list entry, so the split goes
    // by scalar.
    EXPECT_EQ(hiraganaScalars(QStringLiteral("ァヶか𠮷")),
              (QStringList{QStringLiteral("ぁ"), QStringLiteral("ゖ"), QStringLiteral("か"),
                           QStringLiteral("𠮷")}));
}

TEST(ImportTextTest, SplittingHelpers)
{
    // Empty pieces are dropped, but the space in " 2" is kept.
    EXPECT_EQ(splitListText(QStringLiteral("1, 2;;3,")),
              (QStringList{QStringLiteral("1"), QStringLiteral(" 2"), QStringLiteral("3")}));
    EXPECT_EQ(splitAtSpacesAndTabs(QStringLiteral(" k\t a  ")),
              (QStringList{QStringLiteral("k"), QStringLiteral("a")}));

    using Hint = std::pair<QString, QString>;
    EXPECT_EQ(splitPhoneticHint(QStringLiteral("read[r iy d]")),
              Hint(QStringLiteral("read"), QStringLiteral("r iy d")));
    EXPECT_EQ(splitPhoneticHint(QStringLiteral("  read [r iy d]  ")),
              Hint(QStringLiteral("read"), QStringLiteral("r iy d")));
    // Empty brackets still count as a hint, with an empty second part.
    EXPECT_EQ(splitPhoneticHint(QStringLiteral("a[]")), Hint(QStringLiteral("a"), QString()));
    for (const char *none : {"[x]", "x", " [a]", "a[b", "a]"})
        EXPECT_FALSE(splitPhoneticHint(QString::fromUtf8(none))) << none;
}

TEST(ImportTextTest, ShortenedTextCountsCharacters)
{
    // Twelve characters fit whole once the outer spaces are gone; thirteen become eleven plus the
    // ellipsis.
    EXPECT_EQ(shortenedText(QStringLiteral(" あいうえおかきくけこさし ")),
              QStringLiteral("あいうえおかきくけこさし"));
    EXPECT_EQ(shortenedText(QStringLiteral("あいうえおかきくけこさしす")),
              QStringLiteral("あいうえおかきくけこさ…"));
    // A flag is one character of two scalars; it is never cut in half.
    EXPECT_EQ(shortenedText(QStringLiteral("abcdefghij🇯🇵xyz")),
              QStringLiteral("abcdefghij🇯🇵…"));
}

} // namespace
} // namespace orvel
