#pragma once
// The last three clean-up passes work on the song's time line: one tempo
// and one time signature per tick (the later one, which is the one in
// force), and the empty bars at the head of the song trimmed so that the
// bar of the first note becomes bar 1.
#include "model/music_document.h"
#include "validation/cleanup/cleanup_report.h"

namespace orvel {

class TimeLinePasses {
public:
    static void tempoDedupPass(MusicDocument &document, CleanupReport &report);
    static void timeSigDedupPass(MusicDocument &document, CleanupReport &report);
    static void emptyHeadBarsPass(MusicDocument &document, CleanupReport &report);

    // "♩=120", "♩=92.5".
    static QString tempoText(const TempoEvent &event);
    // "3/4".
    static QString signatureText(const TimeSignatureEvent &event);
};

} // namespace orvel
