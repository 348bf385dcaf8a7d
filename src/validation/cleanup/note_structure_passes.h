#pragma once
// Four clean-up passes that change the number, length or connection of
// notes so that each track holds one line that can be sung: very short
// notes deleted or merged, chords without a lyric choice reduced to the
// sung note, overlaps cut, and slurs onto the same pitch taken off.
#include "model/music_document.h"
#include "validation/cleanup/cleanup_report.h"

namespace orvel {

class NoteStructurePasses {
public:
    static void zeroLengthPass(MusicDocument &document, CleanupReport &report);
    static void chordToMonophonicPass(MusicDocument &document, CleanupReport &report);
    static void overlapPass(MusicDocument &document, CleanupReport &report);
    static void tieSlurConflictPass(MusicDocument &document, CleanupReport &report);
};

} // namespace orvel
