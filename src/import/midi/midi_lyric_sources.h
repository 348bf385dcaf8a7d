#pragma once

#include "import/midi/midi_pending_notice.h"
#include "import/midi/midi_records.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

namespace orvel {

// Decides where a MIDI file keeps its lyrics before any part is made: the
// decoded lyric and text events, text events read as karaoke lyrics, the
// lyrics of a note-less track handed to the note track they fit best, and
// copies of one lyric track on note tracks they do not fit thinned out.
class MIDILyricSources {
  public:
    using GarbledLyric = std::pair<int64_t, QString>; // tick, trimmed text

    MIDILyricSources() = delete;

    // Decodes every lyric and text payload once for the whole file and puts
    // the texts back on their tracks: karaoke marks ("\", "/") and line
    // breaks removed, blank texts dropped, unreadable ones kept as U+FFFD.
    // The payloads are emptied once decoded.
    static void decodeTexts(QList<MIDIRawTrack> &tracks, QList<GarbledLyric> &garbled);

    // For a file without lyric events: its text events become its lyrics,
    // or the texts that look like lyrics are offered as such.
    static void readTextsAsLyrics(QList<MIDIRawTrack> &tracks, bool isKaraoke, int64_t ppq,
                                  MIDIPendingNotices &pending);

    // The notice naming the chosen chunk names it as its part is named.
    static void giveOrphanLyrics(QList<MIDIRawTrack> &tracks, int64_t ppq,
                                 MIDIPendingNotices &pending);

    static void thinDuplicateLyricTracks(QList<MIDIRawTrack> &tracks, int64_t ppq);

    // The share of the track's distinct lyric ticks with a note start within
    // the tolerance; 0 without lyrics.
    static double lyricOnsetMatchRatio(const MIDIRawTrack &track, int64_t tolerance);
};

} // namespace orvel
