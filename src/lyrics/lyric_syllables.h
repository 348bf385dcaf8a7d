#pragma once
// Morae, vowels and sung syllables of a lyric, by whole characters: the
// units the bulk lyric entry lays onto notes, the vowel a lyric ends on, and
// how morae group into syllables (か+い, こ+う, か+ん sing as one).
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

class LyricSyllables {
public:
    // Each character outside the mora-joining kana starts a unit; joining
    // characters go to the unit before them (or to the first unit).
    static QStringList splitIntoMorae(const QString &text);
    // The vowel ("あ" to "お") of a small vowel or small ya/yu/yo.
    static std::optional<QString> vowelOfSmallKana(const QString &character);
    // The vowel row of a kana ("あ" to "お"), or "ん" for the moraic nasal.
    static std::optional<QString> vowelOfKana(const QString &character);
    // The vowel a lyric ends on, looking through trailing small kana, "っ" and "ー".
    static std::optional<QString> lastVowel(const QString &lyric);
    // Remembered per thread; const for the same reason as
    // UnicodeText::characters.
    static const QStringList syllables(const QString &lyric);
};

} // namespace orvel
