#pragma once

#include "import/midi/midi_pending_notice.h"
#include "import/midi/midi_records.h"

#include <QList>

#include <cstdint>

namespace orvel {

// Karaoke files carry their lyrics in text events. For a file without any
// lyric event this decides whether its text events are the lyrics, and for
// files whose texts are not taken but look like lyrics, offers to read them
// as lyrics after all.
class MIDITextLyrics {
  public:
    MIDITextLyrics() = delete;

    // Yes for a karaoke file (the .kar flag or an "@K" tag) with any text
    // event; otherwise when at least 80 % of two or more texts fall within a
    // thirty-second note of the note starts of one track that has at most
    // twice as many distinct starts as there are texts.
    static bool textEventsAreLyrics(const QList<MIDIRawTrack> &tracks, bool isKaraoke, int64_t ppq);

    // One "midiTextNotLyrics" record per kana or kanji text that finds a free
    // note (off the drum channel) starting within a thirty-second note.
    static MIDIPendingNotices textLyricNotices(const QList<MIDIRawTrack> &tracks, int64_t ppq);
};

} // namespace orvel
