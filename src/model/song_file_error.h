#pragma once
#include <QString>

namespace orvel {

// Why a song file could not be read or written. `keyPath` names the value
// ("tracks[0].notes[3].tick"), empty for the file as a whole.
struct SongFileError {
    enum class Kind {
        InvalidJson,       // not JSON at all (offset in `detail`)
        TooDeeplyNested,   // arrays and objects nested beyond the limit
        WrongType,         // a present value of the wrong JSON type
        MissingKey,        // a required key missing or null
        InvalidUuid,       // an id that is not canonical 8-4-4-4-12 hexadecimal
        IntegerOutOfRange, // a whole number outside the 64-bit range
        TooManyTracks,     // more tracks than a song may have
        NonFiniteNumber,   // writing: a float that JSON cannot hold
        FileError,         // writing: the file could not be written
    };

    Kind kind = Kind::InvalidJson;
    QString keyPath;
    QString detail;

    // One line for the user: "tracks[0].notes[3].tick: expected an integer, found a string".
    QString description() const;

    // A "tracks" list longer than a song may hold.
    static SongFileError tooManyTracks();
};

} // namespace orvel
