#pragma once
// Four clean-up passes that turn what a lyric says into the hiragana
// NEUTRINO reads: half-width katakana made full width, kanji replaced by
// their reading, the particle "を" sung as "お", and katakana made hiragana.
#include "model/music_document.h"
#include "validation/cleanup/cleanup_report.h"

namespace orvel {

class LyricReadingPasses {
public:
    static void halfWidthKanaPass(MusicDocument &document, CleanupReport &report);
    static void kanjiToHiraganaPass(MusicDocument &document, CleanupReport &report);
    static void particleHaPass(MusicDocument &document, CleanupReport &report);
    static void foreignKanaPass(MusicDocument &document, CleanupReport &report);

    // Whether the katakana-to-hiragana transform could change the text: it
    // holds a scalar of the Katakana script. Lyrics without one are not
    // handed to the transform.
    static bool mayHoldKatakana(const QString &text);
};

} // namespace orvel
