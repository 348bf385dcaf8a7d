#pragma once

#include "import/tssln/tssln_node.h"
#include "import/tssln/tssln_reader.h"
#include "import/tssln/tssln_value.h"
#include "model/music_document.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvel {

// Reads a VoiSona or CeVIO AI project (.tssln) into a song. The file is a
// binary value tree whose singing tracks each hold a second tree with their
// notes, tempos and time signatures. Tracks whose tree cannot be read are
// left out and reported; what the song cannot carry is reported as import
// notices.
class TSSLNParser {
  public:
    using Node = TSSLNNode;
    using Value = TSSLNValue;
    using Reader = TSSLNReader;
    using ReadFailure = TSSLNReadFailure;

    enum class ParseError {
        notTSSLN,         // another kind of file
        noNotes,          // no track gave notes, and none was unreadable
        damaged,          // cut off or broken before any track
        unreadableTracks, // no track gave notes, and some could not be read
        tooManyNotes,     // more notes than any import takes
    };

    // The song made from the file, or why there is none.
    struct Result {
        std::optional<MusicDocument> document;
        std::optional<ParseError> error;

        bool ok() const { return document.has_value(); }
    };

    TSSLNParser() = delete;

    // `name` is the file's base name and becomes the title.
    static Result parse(const QByteArray &data, const QString &name);

    // The Japanese message of an error, its own lookup key.
    static QString errorKey(ParseError error);
    // The message in the interface language.
    static QString localizedDescription(ParseError error);
};

} // namespace orvel
