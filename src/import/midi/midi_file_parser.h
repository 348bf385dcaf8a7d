#pragma once

#include "import/midi/midi_parse_error.h"
#include "model/music_document.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvel {

// The song read from a MIDI file, or why it could not be read.
struct MIDIImportResult {
    std::optional<MusicDocument> document;
    std::optional<MIDIParseError> error;

    bool ok() const { return document.has_value(); }
};

// Reads a standard MIDI file (format 0 or 1, also inside a RIFF "RMID"
// wrapper) into a song. A MIDI file never says which notes are sung, so the
// reader decides: it places lyric events on notes, picks the singing
// channel, separates overlapping sung lines and moves chord notes to muted
// accompaniment tracks, and reports every decision as an import notice.
class MIDIFileParser {
  public:
    MIDIFileParser() = delete;

    // `name` is the file name without folder and extension; `isKaraoke` is
    // set for .kar files, whose text events are their lyrics.
    static MIDIImportResult parse(const QByteArray &data, const QString &name, bool isKaraoke);
};

} // namespace orvel
