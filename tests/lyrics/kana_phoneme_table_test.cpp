/*
 * Pins down the table from kana to phonemes, its lookups by one or two scalars, and the reverse
 * table from phonemes to kana. The sizes, the key checks and the sample rows support each other:
 * the sizes catch lost or added entries, the loops check rules over whole tables, and the rows
 * check single values. A new table entry therefore needs the counts here changed with it.
 */
#include "lyrics/kana_phoneme_table.h"

#include "base/unicode_text.h"
#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

using orvel::KanaPhonemeTable;
using orvel::TextMap;
using orvel::UnicodeText;
using orvel::test::u;

TEST(KanaPhonemeTableTest, TableSizesHold)
{
    // The table is the sum of its two parts: 168 single kana and 185 pairs make 353. The reverse
    // table is smaller because several kana share one phoneme text, as ぁ and ァ both give "a".
    EXPECT_EQ(KanaPhonemeTable::kanaPhonemeTable().size(), 353);
    EXPECT_EQ(KanaPhonemeTable::singleKanaPhonemes().size(), 168);
    EXPECT_EQ(KanaPhonemeTable::kanaPairPhonemes().size(), 185);
    EXPECT_EQ(KanaPhonemeTable::kanaTableCharacters().size(), 168);
    EXPECT_EQ(KanaPhonemeTable::phonemeToKanaTable().size(), 153);
}

TEST(KanaPhonemeTableTest, TableTextHoldsNoDuplicateKey)
{
    // A duplicate would silently replace an earlier entry and shrink the table.
    const QStringList pieces = KanaPhonemeTable::tableText().split(QRegularExpression(QStringLiteral("[|\n]")),
                                                                   Qt::SkipEmptyParts);
    // The pieces are counted before a map can merge equal keys. A repeated key would make 354
    // pieces here while the table stayed at 353.
    EXPECT_EQ(pieces.size(), 353);
}

TEST(KanaPhonemeTableTest, PhonemesOfKana)
{
    struct Case {
        const char *kana;
        const char *phonemes;
    };
    const Case cases[] = {
        {"ぁ", "a"},   {"ァ", "a"},      {"ゐ", "i"},      {"ヴ", "v u"},  {"ゔ", "v u"},
        {"ん", "N"},   {"っ", "cl"},     {"ッ", "cl"},     {"キャ", "ky a"}, {"ヴォ", "v o"},
        {"ヴゃ", "by a"}, {"くゎ", "k w a"}, {"ヮ", "w a"}, {"ヲ", "o"},    {"ティ", "t i"},
    };
    const TextMap<QString> &table = KanaPhonemeTable::kanaPhonemeTable();
    for (const Case &c : cases)
        EXPECT_EQ(table.value(u(c.kana)), u(c.phonemes)) << c.kana;
}

TEST(KanaPhonemeTableTest, ScalarLookupsHoldOnlyPrecomposedKeys)
{
    // These keys are left out on purpose of the check: a lookup must answer null for the long
    // vowel mark, small か and け, and halfwidth kana instead of falling back to a similar kana.
    for (const char *absent : {"ー", "ゕ", "ゖ", "ヵ", "ヶ", "ｶ", "ｯ"}) {
        const char32_t scalar = UnicodeText::soleScalar(u(absent));
        EXPECT_EQ(KanaPhonemeTable::phonemesOfScalar(scalar), nullptr) << absent;
    }
    ASSERT_NE(KanaPhonemeTable::phonemesOfPair(U'き', U'ゃ'), nullptr);
    // ASSERT stops the test here on null, since the next line dereferences the same lookup.
    ASSERT_NE(KanaPhonemeTable::phonemesOfPair(U'キ', U'ャ'), nullptr);
    EXPECT_EQ(*KanaPhonemeTable::phonemesOfPair(U'キ', U'ャ'), u("ky a"));
    EXPECT_EQ(KanaPhonemeTable::phonemesOfPair(U'ぢ', U'ゃ'), nullptr);
    EXPECT_EQ(KanaPhonemeTable::phonemesOfPair(U'て', U'ぇ'), nullptr);
    // が is one scalar; か with a combining mark is not a key.
    EXPECT_NE(KanaPhonemeTable::phonemesOfScalar(U'が'), nullptr);
    EXPECT_EQ(KanaPhonemeTable::phonemesOfPair(U'か', 0x3099), nullptr);
}

TEST(KanaPhonemeTableTest, OnlyVuMixesKatakanaWithSmallHiragana)
{
    const auto isHiragana = [](char32_t c) { return c >= 0x3041 && c <= 0x309F; };
    for (const QString &key : KanaPhonemeTable::kanaPhonemeTable().keys()) {
        const std::u32string s = UnicodeText::scalars(key);
        // Comparing the two flags finds pairs of mixed script in either order. ヴゃ is such a key: ヴ
        // (U+30F4) lies outside the hiragana range and ゃ (U+3083) inside it.
        if (s.size() == 2 && isHiragana(s[0]) != isHiragana(s[1])) {
            EXPECT_EQ(s[0], U'ヴ') << key.toStdString();
        }
    }
}

TEST(KanaPhonemeTableTest, TableCharactersAreExactlyTheSingleKeys)
{
    // The loop proves one direction, that each listed character is a single key. The other
    // direction rests on the equal counts of 168 in TableSizesHold, provided the list has no
    // repeats.
    for (const QString &character : KanaPhonemeTable::kanaTableCharacters())
        EXPECT_NE(KanaPhonemeTable::phonemesOfScalar(UnicodeText::soleScalar(character)), nullptr)
            << character.toStdString();
}

TEST(KanaPhonemeTableTest, ReverseTablePrefersPlainHiragana)
{
    struct Case {
        const char *phonemes;
        const char *kana;
    };
    // Where several kana share phonemes, one must win: "a" gives あ and not ぁ or ァ, "by a" gives びゃ
    // and not ヴゃ, and "k w a" gives くぁ and not くゎ.
    const Case cases[] = {
        {"a", "あ"},      {"o", "お"},       {"w a", "わ"},     {"y a", "や"},
        {"j i", "じ"},    {"z u", "ず"},     {"s i", "しぃ"},   {"by a", "びゃ"},
        {"by o", "びょ"}, {"k w a", "くぁ"}, {"g w a", "ぐぁ"}, {"t i", "てぃ"},
        {"d u", "どぅ"},  {"y e", "いぇ"},   {"f u", "ふ"},     {"N", "ん"},
        {"cl", "っ"},     {"v u", "ゔ"},
    };
    const TextMap<QString> &reverse = KanaPhonemeTable::phonemeToKanaTable();
    for (const Case &c : cases)
        EXPECT_EQ(reverse.value(u(c.phonemes)), u(c.kana)) << c.phonemes;
    EXPECT_FALSE(reverse.contains(u("ty e")));
    // Holds for every entry, not just the rows above: katakana is never handed back, so even "v u"
    // returns ゔ and not ヴ.
    for (const auto &[phonemes, kana] : reverse) {
        for (const char32_t c : UnicodeText::scalars(kana))
            EXPECT_TRUE(c >= 0x3041 && c <= 0x309F) << kana.toStdString();
    }
}
