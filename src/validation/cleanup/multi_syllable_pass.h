#pragma once
// The clean-up pass that splits a note whose kana lyric holds several sung
// syllables ("さくら") into one note per syllable sharing its length, since
// NEUTRINO would otherwise run them together within the one note.
#include "model/music_document.h"
#include "validation/cleanup/cleanup_report.h"

#include <QStringList>

namespace orvel {

class MultiSyllablePass {
public:
    static void multiSyllablePass(MusicDocument &document, CleanupReport &report);

    // The syllables a note of this lyric is split into; empty when it stays
    // whole (fewer than two, or a character that is neither readable kana
    // nor "ー"). The lyric is taken trimmed.
    static QStringList splitSyllables(const QString &lyric);
};

} // namespace orvel
