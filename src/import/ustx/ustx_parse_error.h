#pragma once

#include <QString>

namespace orvel {

// Why an OpenUtau project could not be opened. Everything else in a project
// is repaired and reported as import notices.
struct USTXParseError {
    enum class Kind {
        NoNotes,        // no voice part gave a note
        DecodingFailed, // neither UTF-8 nor Shift_JIS
        TooManyNotes,   // the shared note limit of every importer
        TooManyTracks,  // a track list longer than a song holds
    };

    Kind kind = Kind::NoNotes;

    // The Japanese message, its own lookup key.
    QString key() const;
    // The message in the interface language.
    QString localizedText() const;
};

} // namespace orvel
