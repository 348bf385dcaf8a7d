#pragma once

#include "import/ust/utau_note_parameters.h"
#include "model/music_document.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

struct USTImportResult;

// Reads a UTAU project (.ust) into a one-track song with its tempo map,
// title and the import notices that say what was repaired, folded or left
// out. A UST is INI-like text in an undeclared encoding: sections opened by
// a bracketed header, each followed by key=value lines; every note or rest
// is one numbered section. One parser serves one call and keeps nothing.
class USTParser {
  public:
    enum class ParseError {
        decodingFailed, // no encoding gives a text with sections
        noNotes,        // empty, only rests, or only zero-length notes
    };

    // One note section as read, before it becomes a note.
    struct RawNote {
        QString lyric;                     // the Lyric value exactly as written, "" when absent
        int64_t length = 0;                // ticks at 480 per quarter note, 0 or more
        int64_t noteNum = 60;              // 0...127
        UTAUFields fields;                 // every key of the section
        QString lengthShown;               // "Length=…" or "Length ?" for place texts
        bool lengthTooLong = false;        // above 3,840,000 ticks, replaced by one bar
        std::optional<QString> pitchShown; // "NoteNum=… ⇒ …" when the pitch was repaired
    };

    // `name` is the file's name without its extension; it titles the song
    // when the project names none or only a placeholder. The document's
    // notices are left unsealed for the import entry.
    USTImportResult parse(const QByteArray &data, const QString &name) const;

    // The Japanese description of an error, its own translation key.
    static QString key(ParseError error);
};

} // namespace orvel

// A file may hold 200,000 sections: the list of them grows by moving bytes.
Q_DECLARE_TYPEINFO(orvel::USTParser::RawNote, Q_RELOCATABLE_TYPE);

namespace orvel {

// The song made from a .ust, or why there is none.
struct USTImportResult {
    std::optional<MusicDocument> document;
    std::optional<USTParser::ParseError> error;
    bool tooManyNotes = false; // more sung sections than ImportLimit::maxNotes

    bool ok() const { return document.has_value(); }
};

} // namespace orvel
