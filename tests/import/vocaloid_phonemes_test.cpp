#include "import/vocaloid_phonemes.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(VocaloidPhonemesTest, SymbolsSpellKanaThroughNeutrinoPhonemes)
{
    struct Case {
        const char *symbols;
        const char *kana; // nullptr: no spelling
    } cases[] = {
        {"a", "あ"},       {"k a", "か"},       {"  k a N  ", "かん"},
        {"k' i", "き"}, // the palatal i row is the plain one
        {"k' a", "きゃ"},  {"J i", "に"},       {"j u", "ゆ"},
        {"m", "ん"},       {"S i 4 o", "しろ"}, {"t' i", "てぃ"},
        {"p\\ M", "ふ"},   {"N a", nullptr}, // a syllabic nasal cannot open a syllable
        {"N' o", nullptr}, {"s", nullptr},   // a consonant without its vowel
        {"x a", nullptr},  {"", nullptr},       {"   ", nullptr},
    };
    for (const Case &c : cases) {
        const auto kana = kanaFromVocaloidPhonemes(QString::fromUtf8(c.symbols));
        if (c.kana)
            EXPECT_EQ(kana, QString::fromUtf8(c.kana)) << c.symbols;
        else
            EXPECT_FALSE(kana) << c.symbols << " gave " << kana->toStdString();
    }
}

} // namespace
} // namespace orvel
