#pragma once
// Three clean-up passes for notes whose whole lyric is one kana mark that
// NEUTRINO can only sing attached to a neighbouring mora: a lone "ー" takes
// the vowel before it, a lone small tsu is folded into the next note, and a
// lone small vowel or ya/yu/yo into the note before it at the same pitch.
#include "model/music_document.h"
#include "validation/cleanup/cleanup_report.h"

#include <cstdint>

namespace orvel {

class StandaloneKanaPasses {
public:
    static void standaloneChouonPass(MusicDocument &document, CleanupReport &report);
    static void standaloneSokuonPass(MusicDocument &document, CleanupReport &report);
    static void standaloneYouonPass(MusicDocument &document, CleanupReport &report);

    // A rest shorter than this (an eighth note) still joins two notes.
    static int64_t adjacentGapLimit(int64_t ppq) { return ppq >= 2 ? ppq / 2 : 1; }
};

} // namespace orvel
