#pragma once
// Unicode character classes of lyrics and the constant sets of kana and marks
// that NEUTRINO cannot sing or that behave specially. Scalar tests look at
// code points; set tests compare whole characters (grapheme clusters), so
// "ヶ" followed by a combining mark is not "ヶ".
#include "base/text_map.h"
#include "base/text_set.h"

#include <QString>

namespace orvel {

class LyricCharacterClasses {
public:
    // Scalar classes; each is false for empty text.
    static bool containsXMLInvalidCharacters(const QString &text);
    static bool containsXMLValidScalar(const QString &text);
    static bool isXMLInvalidScalar(char32_t scalar);
    static bool containsCombiningMarks(const QString &text);
    static bool containsKanji(const QString &text);
    // The voicing marks U+3099-U+309C and ゝ ゞ ゟ count as hiragana here.
    static bool containsNonHiragana(const QString &text);
    static bool containsNonKana(const QString &text);
    static bool containsNonHalfwidthKatakana(const QString &text);
    static bool containsNonASCIILetter(const QString &text);
    static bool containsInvisibleCharacters(const QString &text);

    static bool isCombiningMark(char32_t scalar);
    // Kana blocks U+3040-U+30FF ("ー" and "・" lie inside).
    static bool isKanaScalar(char32_t scalar);
    // Control (Cc), U+200B, U+200C, U+2060, U+FEFF or a noncharacter.
    static bool isInvisibleScalar(char32_t scalar);

    // Character classes.
    static bool containsUnreadableKana(const QString &text);
    // True for empty text: every character is punctuation, a mark or white space.
    static bool isPunctuationOnly(const QString &text);

    // The 21 punctuation characters a lyric may carry around its kana.
    static const TextSet &lyricPunctuation();
    // "’" (vowel drop) and "※" (falsetto in other editors).
    static const TextSet &lyricMarks();
    // Kana that join the previous mora (small kana, sokuon, long-vowel mark).
    static const TextSet &smallKanaCharacters();
    // Whole lyrics that cannot stand on a note alone.
    static const TextSet &standaloneSpecialCharacters();
    // Kana of the kana blocks that NEUTRINO's kana table does not hold.
    static const TextSet &unreadableKanaCharacters();
    // Small ya, yu, yo.
    static const TextSet &youonCharacters();
    // Old kana and their modern spelling.
    static const TextMap<QString> &obsoleteKanaTable();
    // Import-notice kinds that say lyrics of a file were not put on notes.
    static const TextSet &lyricPlacementNoticeKeys();
};

} // namespace orvel
