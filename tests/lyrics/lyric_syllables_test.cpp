/*
 * Checks how a lyric is cut into morae, how morae are joined into syllables, and which vowel a
 * kana or a whole lyric ends on. Vowels are reported as hiragana whatever the script of the input,
 * with ん standing for itself, and a missing vowel is a null result and not an empty string.
 */
#include "lyrics/lyric_syllables.h"

#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

using orvel::LyricSyllables;
using orvel::test::list;
using orvel::test::maybe;
using orvel::test::u;

TEST(LyricSyllablesTest, SplitIntoMoraeAndSyllables)
{
    struct Case {
        const char *text;
        const char *morae;
        const char *syllables;
    };
    // っ, ー and small kana attach to the mora before them; at the start of a text, with nothing
    // before them, they take the next kana along, so ゃか is one piece. A syllable then takes in at
    // most one following い, う or ん, and only where the vowels fit: こう joins, けう does not, and かいい
    // becomes かい and い.
    const Case cases[] = {
        {"", "", ""},
        {"がっこう", "がっ|こ|う", "がっ|こう"},
        {"きゃっ", "きゃっ", "きゃっ"},
        {"かー", "かー", "かー"},
        {"ゃか", "ゃか", "ゃか"},
        {"ーあ", "ーあ", "ーあ"},
        {"ゃっ", "ゃっ", "ゃっ"},
        {"かい", "か|い", "かい"},
        {"こう", "こ|う", "こう"},
        {"けい", "け|い", "けい"},
        {"かん", "か|ん", "かん"},
        {"けう", "け|う", "け|う"},
        {"かいい", "か|い|い", "かい|い"},
        {"かんい", "か|ん|い", "かん|い"},
        {"きゃう", "きゃ|う", "きゃう"},
        {"カイ", "カ|イ", "カイ"},
        {"aか", "a|か", "a|か"},
        {"ｶﾞ", "ｶﾞ", "ｶﾞ"}, // one character: the voicing mark extends its kana
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LyricSyllables::splitIntoMorae(u(c.text)), list(c.morae)) << c.text;
        EXPECT_EQ(LyricSyllables::syllables(u(c.text)), list(c.syllables)) << c.text;
    }
}

TEST(LyricSyllablesTest, Vowels)
{
    struct Case {
        const char *character;
        const char *small;
        const char *vowel;
    };
    // The two lookups differ: small ya, yu and yo have a vowel only in the small kana lookup, カ
    // only in the general one, and ぁ in both.
    const Case cases[] = {
        {"ぁ", "あ", "あ"},       {"ャ", "あ", nullptr},   {"ゅ", "う", nullptr},
        {"ョ", "お", nullptr},    {"ェ", "え", nullptr},   {"っ", nullptr, nullptr},
        {"ー", nullptr, nullptr}, {"ゎ", nullptr, nullptr}, {"ヮ", nullptr, nullptr},
        {"カ", nullptr, "あ"},    {"ぢ", nullptr, "い"},   {"を", nullptr, "お"},
        {"ン", nullptr, "ん"},    {"ん", nullptr, "ん"},   {"ゔ", nullptr, nullptr},
        {"ゐ", nullptr, nullptr}, {"a", nullptr, nullptr}, {"ヷ", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LyricSyllables::vowelOfSmallKana(u(c.character)), maybe(c.small)) << c.character;
        EXPECT_EQ(LyricSyllables::vowelOfKana(u(c.character)), maybe(c.vowel)) << c.character;
    }
}

TEST(LyricSyllablesTest, LastVowel)
{
    struct Case {
        const char *lyric;
        const char *vowel;
    };
    // The search steps back over ー and っ to a kana with a vowel: シュー passes ー and finds う from ュ.
    // It finds nothing when only such marks are present, and an exclamation mark at the end is not
    // stepped over, so か! gives null.
    const Case cases[] = {
        {"かー", "あ"}, {"きゃっ", "あ"}, {"ん", "ん"},    {"っ", nullptr},
        {"", nullptr},  {"きぃ", "い"},   {"ーー", nullptr}, {"か!", nullptr},
        {"シュー", "う"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LyricSyllables::lastVowel(u(c.lyric)), maybe(c.vowel)) << c.lyric;
}
