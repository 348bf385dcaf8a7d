#pragma once

#include "model/music_document.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvel {

// Reads a CeVIO project (.ccs) or exported track (.ccst) into a song: each
// song unit with notes becomes a track, in document order, named, muted and
// soloed from its group; tempos and time signatures come from the first song
// that has them. What the song cannot carry is reported as import notices.
class CCSParser {
  public:
    enum class ParseError {
        invalidXML,   // not readable as XML, or nested too deeply
        noNotes,      // no song unit kept a note
        tooManyNotes, // more notes than any import takes
    };

    // The song made from the file, or why there is none.
    struct Result {
        std::optional<MusicDocument> document;
        std::optional<ParseError> error;

        bool ok() const { return document.has_value(); }
    };

    CCSParser() = delete;

    // `name` is the file's base name and becomes the title.
    static Result parse(const QByteArray &data, const QString &name);

    // The Japanese message of an error, its own lookup key.
    static QString errorKey(ParseError error);
    // The message in the interface language.
    static QString localizedDescription(ParseError error);
};

} // namespace orvel
