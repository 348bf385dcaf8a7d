#pragma once
// The Piapro Studio NT project reader (.ppsf): a zip archive whose member
// "ppsf.json" holds the project. The singing tracks' note events become
// notes with the song's tempo and metre; VOCALOID and audio tracks, note
// and track settings, muted notes and regions, and smooth tempo changes are
// reported as import notices rather than imported.
//
// Split by sub-problem: ppsf_parser.cpp (the whole import, tempo, metre,
// errors), ppsf_track.cpp (one singing track with its editor data and
// notices) and ppsf_note_attributes.cpp (settings of notes and tracks that
// the song cannot hold).

#include "import/import_findings.h"
#include "import/source/source_tempo_metre.h"
#include "model/music_document.h"
#include "model/note_event.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

struct PPSFParser {
    PPSFParser() = delete;

    enum class ParseError {
        notZipOrMissing = 0, // a zip without "ppsf.json"
        invalidJSON = 1,     // "ppsf.json" is not a project
        noNotes = 2,         // no singing track holds a readable note
        notZip = 3,          // the older format, or not a project at all
        broken = 4,          // empty, cut off, or its member cannot be unpacked
    };
    static QString errorKey(ParseError error);
    static QString localizedDescription(ParseError error);

    struct Result {
        std::optional<MusicDocument> document;
        std::optional<ParseError> error;
        bool tooManyNotes = false;

        bool ok() const { return document.has_value(); }
    };

    // The bytes of "ppsf.json" and the song's title (the file name without
    // its extension).
    static Result parse(const QByteArray &data, const QString &name);

    // Why the "ppsf.json" member of the whole file could not be read.
    static ParseError readProjectJSON(const QByteArray &file);

    // --- Settings the song cannot hold, as findings of the track ---

    static void recordEventNoteAttributes(const QJsonObject &event, const NoteEvent &note,
                                          ImportFindings &findings);
    static void recordEditorNoteAttributes(const QJsonObject &editorNote, const NoteEvent &note,
                                           ImportFindings &findings);
    // A singing track's `parameters` (absent when not a list of objects).
    static void recordParameterCurves(const std::optional<QJsonArray> &parameters,
                                      ImportFindings &findings);
    // The member is an object whose `points` is a non-empty array.
    static bool hasEnvelopePoints(const QString &key, const QJsonObject &object);

    // --- Metre ---

    // The constant metre at `bar` (4/4 when the metre has no `const` object).
    static SourceMeterEntry meterEntry(const std::optional<QJsonObject> &meter, int64_t bar);
    static QList<SourceMeterEntry> meterEntries(const QJsonArray &sequence);

    // --- One singing track ---

    // A place of notes marked as muted in the editor: one note, or a muted
    // region's notes.
    struct MutedPlace {
        QList<QUuid> ids;
        int64_t tick = 0;
        QString text;
    };
    static QList<MutedPlace> sortedByTick(QList<MutedPlace> places);

    // Reads the singing track at `position` of `dvl_track` with its editor
    // track; appends it to the document with its notices when it has notes.
    static bool readSingingTrack(const QJsonObject &track, qsizetype position,
                                 const std::optional<QJsonArray> &editorTracks,
                                 MusicDocument &document);
};

} // namespace orvel
