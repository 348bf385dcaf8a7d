#pragma once
// Turns lyrics whose sound is clear but that NEUTRINO cannot read into kana:
// lyrics written as NEUTRINO phonemes, romaji, or kanji. The lyric
// suggestions, the importers' notices and the kanji clean-up offer the result
// as a fix.
#include <QString>

#include <optional>

namespace orvel {

class KanaConversion {
public:
    // "ky a N" to "きゃん"; none when not every phoneme can be spelled.
    static std::optional<QString> kanaFromPhonemes(const QString &lyric);
    // "kitte" to "きって"; none when the lyric is not plain romaji.
    static std::optional<QString> kanaFromRomaji(const QString &lyric);
    // Every word's reading in hiragana; the text itself when no dictionary
    // is installed.
    static QString hiraganaReadingOfLyric(const QString &lyric);
};

} // namespace orvel
