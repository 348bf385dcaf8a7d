/*
 * Checks that kanaFromVocaloidPhonemes spells a run of phoneme symbols in kana, or returns nothing
 * when it cannot be spelled as a whole.
 */
#include "import/vocaloid/vocaloid_phonemes.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(VocaloidPhonemesTest, SymbolsAreSpelledInKanaOrRefused)
{
    // Outer spaces are ignored. A nasal may close a syllable, as in "k a N", but cannot open one,
    // so "N a" is refused, as is a consonant without a vowel.
    const struct {
        const char *symbols;
        const char *kana; // nullptr: cannot be spelled
    } cases[] = {
        {"a", "あ"},    {"k a", "か"},    {"k' i", "き"},    {"J i", "に"},      {"j u", "ゆ"},
        {"m", "ん"},    {"N\\", "ん"},    {"k a N", "かん"}, {" 4' a ", "りゃ"}, {"p\\ M", "ふ"},
        {"tS i", "ち"}, {"N a", nullptr}, {"N' o", nullptr}, {"s", nullptr},     {"x a", nullptr},
        {"", nullptr},  {"  ", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.symbols);
        const std::optional<QString> kana = kanaFromVocaloidPhonemes(QString::fromUtf8(c.symbols));
        if (c.kana)
            EXPECT_EQ(kana, QString::fromUtf8(c.kana));
        else
            EXPECT_EQ(kana, std::nullopt);
    }
}

} // namespace
} // namespace orvel
