#pragma once

#include "import/midi/midi_write_error.h"
#include "model/music_document.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace orvel {

// The bytes of a written file, or why the song could not be written.
struct MIDIWriteResult {
    std::optional<QByteArray> bytes;
    std::optional<MIDIWriteError> error;

    bool ok() const { return bytes.has_value(); }
};

// Writes a song as a format-1 standard MIDI file: a conductor track with the
// tempo map and time signatures, then one track per song track with its
// name, its notes and each note's lyric as a lyric event. Mute, solo, mix,
// voice, colour, key signatures, slurs, breaths and the title are not part
// of the file. A pure function of the song; the caller writes the bytes.
class MIDIFileWriter {
  public:
    MIDIFileWriter() = delete;

    // The track count plus the conductor track must fit in 16 bits.
    static constexpr int64_t maxTracks = 65'534;
    // The largest delta time or text length a file can state.
    static constexpr int64_t maxQuantity = 0x0FFF'FFFF;

    static MIDIWriteResult write(const MusicDocument &song);

    // The song track at `index` plays on this channel: 0...15 in turn,
    // leaving out channel 9, which General MIDI players sound as drums.
    static int channelForTrack(qsizetype index);

    // The value held to 0...maxQuantity in 7-bit groups, most significant
    // first, every byte but the last with its high bit set.
    static QByteArray variableLengthQuantity(int64_t value);
    // 60,000,000 / bpm with the fraction dropped, held to 1...16,777,215;
    // 500,000 for a bpm that is not a positive finite number.
    static int64_t microsecondsPerQuarter(double bpm);
};

} // namespace orvel
