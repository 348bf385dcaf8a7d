/*
 * Runs KanaConversion over tables of lyrics and compares each result with the expected kana, in
 * three directions: phonemes separated by blanks to kana, romaji to kana, and free text to a
 * hiragana reading. The first two may refuse a lyric, while the third gives a string for every
 * row. Only the third depends on a MeCab dictionary on the machine, and its test is skipped when
 * none is found.
 */
#include "lyrics/kana_conversion.h"

#include "lyrics/hiragana_reading_service.h"
#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

using orvel::HiraganaReadingService;
using orvel::KanaConversion;
using orvel::test::maybe;
using orvel::test::u;

namespace {

struct Case {
    const char *lyric;
    const char *kana; // nullptr: no conversion
};

} // namespace

TEST(KanaConversionTest, KanaFromPhonemes)
{
    const Case cases[] = {
        {"k a", "か"},
        {".k a", "か"},
        {" ..k a\n", "か"},
        {"ky a N", "きゃん"},
        {"s a cl t o", "さっと"},
        {"k w a", "くぁ"},          // the longest group wins over k + わ
        {"sh i\tt a", "した"},
        {"cl a", nullptr},          // a geminate cannot open a lyric
        {"k x", nullptr},
        {"", nullptr},
        {"...", nullptr},
        {"K a", nullptr},           // upper case is not a phoneme
        {"n", nullptr},
        {"N", "ん"},
        {"ty e", nullptr},
    };
    // A null kana passes through maybe() to stand for a refusal, which is a different result from
    // an empty string.
    for (const Case &c : cases)
        EXPECT_EQ(KanaConversion::kanaFromPhonemes(u(c.lyric)), maybe(c.kana)) << c.lyric;
}

TEST(KanaConversionTest, KanaFromRomaji)
{
    // Unlike phonemes, romaji may be upper case. A doubled consonant gives っ, so KITTE reads as
    // ki, t, te. An n joins a following y and vowel first (honya is ほにゃ); before another consonant
    // or at the end it is ん, so kanna is かんな. Blanks around the lyric are ignored, but one inside
    // refuses it.
    const Case cases[] = {
        {"KITTE", "きって"},  {"shinbun", "しんぶん"}, {"kanna", "かんな"}, {"nn", "んん"},
        {"n", "ん"},          {"nya", "にゃ"},         {"nyi", nullptr},    {"honya", "ほにゃ"},
        {"si", "しぃ"},       {"hu", nullptr},         {"yi", nullptr},     {"tya", "てゃ"},
        {"wo", "うぉ"},       {"ka-ra", nullptr},      {"", nullptr},       {" sakura ", "さくら"},
        {"ka ra", nullptr},   {"ka1", nullptr},        {"かな", nullptr},   {"tsu", "つ"},
        {"chi", "ち"},        {"fu", "ふ"},            {"kwa", "くぁ"},     {"kocchi", "こっち"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KanaConversion::kanaFromRomaji(u(c.lyric)), maybe(c.kana)) << c.lyric;
}

TEST(KanaConversionTest, HiraganaReadingOfLyric)
{
    if (HiraganaReadingService::findDictionaryFolder().isEmpty())
        GTEST_SKIP() << "no MeCab IPA dictionary installed";
    const Case cases[] = {
        {"", ""},
        {"カタカナ", "かたかな"},
        {"ひらがな", "ひらがな"},
        {"漢字", "かんじ"},
        {"桜", "さくら"},
        {"空", "そら"},
        {"夢を見る", "ゆめをみる"},
        {"君の名前", "きみのなまえ"},
        {"花火", "はなび"},
        {"ラーメン", "らあめん"},     // the transform spells the long vowel out
        {"hello", "hello"},          // a Latin word without a reading stays
        {"赤 青", "あかあお"},        // text between words is not copied
    };
    for (const Case &c : cases)
        EXPECT_EQ(KanaConversion::hiraganaReadingOfLyric(u(c.lyric)), u(c.kana)) << c.lyric;
}
