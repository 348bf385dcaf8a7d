#pragma once

#include "import/midi/midi_lyric_placement.h"
#include "import/midi/midi_records.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <cstdint>

namespace orvel {

// Writes each lyric event of a MIDI part into the note (or chord) that
// should sing it. Lyrics a little off a note start are drawn to it; where no
// note fits, a held note is cut at the lyric or the next note's start is
// pulled back to it; when the singing channel is unknown, slightly late
// starts near one lyric are drawn into a chord. What could not be placed or
// had to change is reported or recorded for the later passes.
class MIDILyricPlacer {
  public:
    struct Combination {
        QString text;
        QStringList parts;    // the joined texts, trimmed
        QStringList overflow; // texts that would take the note past 8 phonemes
    };

    MIDILyricPlacer() = delete;

    // `onOrder` is parallel to `notes`: each note's note-on order in its
    // track chunk, which decides who sings first in a chord.
    static MIDILyricPlacement placeLyrics(const QList<NoteEvent> &notes,
                                          const QList<MIDITextEvent> &lyrics,
                                          const QList<int64_t> &onOrder, int64_t ppq,
                                          bool channelUndecided);

    // Joins the non-blank texts while the joined lyric needs at most 8
    // phonemes; the first is always taken. A single text comes back as it
    // stands.
    static Combination combineLyricTexts(const QStringList &texts);

    // The lyric events grouped by tick (tick, then event order).
    static QList<MIDILyricGroup> lyricGroups(const QList<MIDITextEvent> &lyrics);
};

} // namespace orvel
