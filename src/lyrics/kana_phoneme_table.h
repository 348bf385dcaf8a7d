#pragma once
// How NEUTRINO pronounces kana: the kana it knows, the phonemes each kana or
// kana pair stands for, and the reverse spelling of each phoneme group. All
// tables are built once, on first use, from one text constant.
#include "base/text_map.h"
#include "base/text_set.h"

#include <QHash>
#include <QString>

#include <cstdint>

namespace orvel {

class KanaPhonemeTable {
public:
    // The table text: "kana=phonemes" entries separated by "|" and line feeds.
    static const QString &tableText();

    // Kana text to space-separated phonemes (353 entries).
    static const TextMap<QString> &kanaPhonemeTable();
    // One-scalar keys (168 entries).
    static const QHash<char32_t, QString> &singleKanaPhonemes();
    // Two-scalar keys packed as first * 2^32 + second (185 entries).
    static const QHash<uint64_t, QString> &kanaPairPhonemes();
    // Every character occurring in a key.
    static const TextSet &kanaTableCharacters();
    // Phoneme text to its preferred hiragana spelling (153 entries).
    static const TextMap<QString> &phonemeToKanaTable();

    static constexpr uint64_t pairKey(char32_t first, char32_t second)
    {
        return (uint64_t{first} << 32) | uint64_t{second};
    }
    // Lookups used by the mora reader; null when absent.
    static const QString *phonemesOfScalar(char32_t scalar);
    static const QString *phonemesOfPair(char32_t first, char32_t second);
};

} // namespace orvel
