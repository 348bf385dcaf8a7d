#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// What the bulk lyric sheet counts in its text: the text without white space
// and line breaks (a character whose first scalar is one), its characters
// (grapheme clusters), the number of units the assignment gives one note
// each (a small kana or a long-vowel mark joins the unit before it, as
// `LyricSyllables::splitIntoMorae` splits them), and the units that find no
// note. Counted as the user types, so no character is copied on its own.
struct BulkLyricCount {
    QString filtered;
    int64_t characters = 0;
    int64_t units = 0;
    int64_t noteCount = 0;

    static BulkLyricCount of(const QString &text, int64_t noteCount);

    // Units left over after every note got one; 0 when all fit.
    int64_t surplus() const { return units > noteCount ? units - noteCount : 0; }
    bool canAssign() const { return !filtered.isEmpty(); }
};

} // namespace orvel
