#pragma once

#include "model/music_document.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <variant>

namespace orvel {

struct ImportFindings;
struct VocaloidFindings;

// Reads a VOCALOID5/6 project (the JSON member "Project/sequence.json" of a
// .vpr archive) into a song at 480 ticks per quarter note: the master
// track's time signatures and tempo and every track with its parts and
// notes, reporting as import notices what was dropped, replaced or kept.
class VPRParser {
  public:
    struct ParseError {
        enum class Kind {
            unreadableNotes, // every note had an unusable length; `count` of them
            notZipOrMissing, // the archive member could not be read
            invalidJSON,
            noNotes,
            tooManyNotes,
        };
        Kind kind = Kind::invalidJSON;
        int64_t count = 0;

        QString key() const;
        QString localizedDescription() const;
    };

    using Result = std::variant<MusicDocument, ParseError>;

    VPRParser() = delete;

    // `data` is the member's bytes; `name` the title when the project has none.
    static Result parse(const QByteArray &data, const QString &name);

    // What every part of a track is read with.
    struct PartContext {
        int64_t shift = 0;  // whole bars added so no kept note starts before 0
        int64_t *noteTotal; // notes listed so far in the whole file
    };

    // One part's notes in file order, or false when the file holds too many
    // notes. Findings are recorded on the way.
    static bool readPart(const QJsonObject &part, const PartContext &context,
                         QList<NoteEvent> &trackNotes, ImportFindings &findings,
                         VocaloidFindings &vocaloid);
};

} // namespace orvel
