#pragma once
// The first six clean-up passes: they rewrite lyrics character by character
// so that NEUTRINO gets plain, composed kana without the leftovers of other
// editors, punctuation, white space or invisible characters. Only the UTAU
// pass removes notes (the rests UTAU writes as "R").
#include "model/music_document.h"
#include "validation/cleanup/cleanup_report.h"

#include <QString>

#include <optional>

namespace orvel {

class LyricCharacterPasses {
public:
    static void nfcNormalizePass(MusicDocument &document, CleanupReport &report);
    static void utauResiduePass(MusicDocument &document, CleanupReport &report);
    static void unreadableKanaPass(MusicDocument &document, CleanupReport &report);
    static void symbolsPass(MusicDocument &document, CleanupReport &report);
    static void whitespacePass(MusicDocument &document, CleanupReport &report);
    static void emojiControlPass(MusicDocument &document, CleanupReport &report);

    // "漢字(かんじ)" to "かんじ": each bracketed kana reading replaces the run
    // of text that is not kana right before it. None when the lyric holds no
    // bracket or any bracket pair fails (unclosed, empty, not all kana, or
    // with only kana before it); the symbol removal then drops the brackets.
    static std::optional<QString> adoptingBracketReading(const QString &lyric);

    // The lyric without punctuation and marks, keeping each vowel-drop mark
    // that takes effect; none when the lyric would be left with nothing
    // (a lyric of symbols alone is the user's to decide).
    static std::optional<QString> removingSymbols(const QString &lyric);
};

} // namespace orvel
