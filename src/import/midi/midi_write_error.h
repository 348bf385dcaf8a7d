#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// Why a song could not be written as a standard MIDI file: a value beyond
// what the file can hold, so writing it would give a broken or different file.
struct MIDIWriteError {
    enum class Kind {
        tooManyTracks,       // the track count plus the conductor track needs 16 bits
        numeratorOutOfRange, // a time signature's numerator is one byte, 1...255
        tickOutOfRange,      // an event before tick 0, or too far after the one before it
        textTooLong,         // a lyric or track name longer than a meta event can say
        trackTooLarge,       // a track chunk of 4 GiB or more
    };

    Kind kind = Kind::tooManyTracks;
    int64_t value = 0; // the numerator or tick concerned
    QString trackName; // the track concerned, when there is one

    // The Japanese text, its own lookup key.
    QString key() const;
    // The key in the interface language with its value filled in.
    QString localizedDescription() const;

    friend bool operator==(const MIDIWriteError &, const MIDIWriteError &) = default;
};

} // namespace orvel
