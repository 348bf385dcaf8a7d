#pragma once

#include "import/import_limit.h"
#include "import/midi/midi_parse_error.h"
#include "import/midi/midi_records.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// The first stage of reading a standard MIDI file: the RIFF "RMID" wrapper,
// the header and its division, and the walk over the track chunks. It
// decides nothing about what is sung; it hands on one raw track per chunk
// and the file-wide records. Damage is tolerated and recorded; only a file
// that is not MIDI, is of format 2, or from which not one track could be
// read gives an error.
class MIDIFileReader {
  public:
    struct Result {
        std::optional<MIDIFileRecords> records;
        std::optional<MIDIParseError> error;
    };

    MIDIFileReader() = delete;

    // Time signatures are repaired through `document`, which records their
    // "meterClamped" places. More than `maxNotes` notes in all chunks read so
    // far is an error.
    static Result read(const QByteArray &data, MusicDocument &document,
                       int64_t maxNotes = ImportLimit::maxNotes);

    // A file tick in song ticks: scaled and rounded half away from zero for
    // SMPTE files, then held to 0...268,435,455 like every note tick.
    static int64_t scaleTick(int64_t tick, std::optional<double> tickScale);

    // The bytes of the "data" chunk of a RIFF "RMID" file, the input itself
    // when it is not one, or nothing when the wrapper is cut short.
    static std::optional<QByteArray> unwrapRiff(const QByteArray &data);
};

} // namespace orvel
