#pragma once
// The bottom layer of the lyric toolkit: the canonical form every lyric check
// starts from, and the cleaners that the validator, the clean-up passes, the
// import notices and the NEUTRINO MusicXML writer share. Pure functions;
// texts are handled per scalar unless a function says "character".
#include "base/text_set.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

class LyricText {
public:
    // Whitespace and newlines plus U+200B and U+FEFF, trimmed from lyric ends.
    static bool isLyricTrimCharacter(char32_t scalar);
    // Whole lyrics that mean a rest ("r", "rest", "sil", ...), case-sensitive.
    static const TextSet &lyricRestWords();
    // Whole lyrics that mean "continue the previous syllable".
    static const TextSet &lyricJoinMarks();

    // Composed when it holds a combining mark, XML-invalid scalars dropped,
    // trimmed of lyric trim characters; interior spaces stay.
    static QString normalizeLyricText(const QString &text);
    static QString removingXMLInvalidCharacters(const QString &text);
    // Each invisible scalar spelled "<U+XXXX>" so messages can show it.
    static QString revealingInvisibleCharacters(const QString &text);
    static QString removingWhitespace(const QString &text);

    // Kana followed by UTAU strength marks ("強", "弱"), ignoring "%".
    static bool hasUTAUStrengthSuffix(const QString &text);
    // The lyric without UTAU's rest "R", percent marks and strength marks.
    static QString strippingUTAUResidue(const QString &text);
    // Old kana replaced by modern ones; none when nothing changed.
    static std::optional<QString> modernizingKana(const QString &text);
    // Runs of half-width katakana made full width and composed.
    static QString fullWidthKana(const QString &text);
    // Whether the emoji-and-invisible clean-up keeps this scalar.
    static bool isPlainLyricScalar(char32_t scalar);
    // The unsupported kana characters of the text, in order, with repeats.
    static QString unsupportedKanaCharacters(const QString &text);
    // ASCII or full-width letters and digits.
    static bool containsLatinLettersOrDigits(const QString &text);
    // One small ya/yu/yo made large; any other text unchanged.
    static QString enlargingSmallYaYuYo(const QString &text);
};

} // namespace orvel
