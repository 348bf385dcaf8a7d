#pragma once

#include <QString>

namespace orvel {

// Why a standard MIDI file could not be opened. Everything the reader can
// repair or skip becomes an import notice instead.
struct MIDIParseError {
    // The first four in this order; their position is the error's code.
    enum class Kind {
        invalidHeader,     // not a MIDI file, or a RIFF wrapper cut short
        unsupportedFormat, // format 2 and above
        unexpectedEOF,     // the file ends before one track could be read
        noNotes,           // tracks were read, but not one note
        tooManyNotes,      // the note limit every importer shares
        tooManyTracks,     // the track limit every importer shares
    };

    Kind kind = Kind::invalidHeader;

    // The Japanese text, its own lookup key (the limits' have a %d).
    QString key() const;
    // The key in the interface language, the limit filled in.
    QString localizedDescription() const;

    friend bool operator==(const MIDIParseError &, const MIDIParseError &) = default;
};

} // namespace orvel
