#pragma once
// The Synthesizer V Studio project reader (.svp): one JSON document, times
// in blicks (705,600,000 to a quarter note), notes in each track's main
// group and in library groups that tracks place with their own time and
// pitch offsets and voices. What the song can hold is read; voices in other
// languages, parameter curves, note attributes and notes before the song's
// start are reported as import notices.
//
// The reader is split by sub-problem: svp_parser.cpp (the whole import,
// tempo, metre, library, voices), svp_project_json.cpp (the JSON root),
// svp_note_reader.cpp (notes and group curves), svp_phoneme_lyric.cpp
// (lyrics written as phonemes), svp_note_attributes.cpp (what a note asks
// for that the song cannot hold) and svp_track.cpp (one track and its
// notices).

#include "import/import_findings.h"
#include "import/source/source_dropped_notes.h"
#include "import/source/source_tempo_metre.h"
#include "model/music_document.h"
#include "model/note_event.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>

namespace orvel {

struct SVPParser {
    SVPParser() = delete;

    enum class ParseError {
        invalidJSON = 0, // not a Synthesizer V project, or cut off
        noNotes = 1,     // no track holds a readable note
    };
    // The Japanese message, its own lookup key.
    static QString errorKey(ParseError error);
    static QString localizedDescription(ParseError error);

    // The song, or why there is none.
    struct Result {
        std::optional<MusicDocument> document;
        std::optional<ParseError> error;
        bool tooManyNotes = false;  // more than the importers' note limit
        bool tooManyTracks = false; // a track list longer than a song holds

        bool ok() const { return document.has_value(); }
    };

    // The singing voice of one group placement.
    struct Voice {
        bool japanese = true;
        bool romaji = true; // the phoneme set is romaji
        QString language;   // lower-cased as written; empty when none was given
        friend bool operator==(const Voice &, const Voice &) = default;
    };

    using MeterEntry = SourceMeterEntry;
    // Each read note's JSON object by note id, for the attribute pass.
    using Sources = QHash<QUuid, QJsonObject>;

    struct PitchClamp {
        QUuid id;
        QString text;
    };

    // What reading one track gathers, group by group.
    struct TrackAccumulator {
        QList<NoteEvent> notes;        // notes from tick 0 on, in reading order
        QHash<QUuid, Voice> voices;    // the placement's voice of every note read
        QList<NoteEvent> trimmed;      // notes that began before 0, cut to start at 0
        QStringList beforeZero;        // lyrics of notes that end at or before 0
        QStringList overlapping;       // lyrics of cut notes dropped for overlapping
        QList<PitchClamp> pitchClamps; // notes whose pitch had to be clamped
        SourceDroppedNotes dropped;    // muted and lengthless notes, unreadable groups
    };

    // A "br" note after a sung note: `target` is that note.
    struct BreathPlace {
        NoteEvent target;
        int64_t tick = 0;
        QString text;
    };
    // A "sil" note, or a "br" note with no sung note before it.
    struct RestPlace {
        int64_t tick = 0;
        QString text;
    };
    struct MarkedNotes {
        QList<NoteEvent> notes;
        QList<BreathPlace> breaths;
        QList<RestPlace> rests;
    };

    // Library groups by uuid. A group whose notes are not a list of objects
    // cannot be placed; it is kept apart with the number of its notes so a
    // placement of it can be reported.
    struct LibraryGroup {
        QJsonArray notes;
        QJsonObject group;
    };
    struct Library {
        QHash<QString, LibraryGroup> groups;
        QHash<QString, int64_t> unreadable;
    };

    static constexpr double blicksPerQuarter = 705'600'000.0;
    static constexpr int64_t songPPQ = 480;

    // The whole file and the title to use when the project names none.
    static Result parse(const QByteArray &data, const QString &name);

    // --- The project text and one group's content ---

    // The root object; files that hold several NUL-separated documents give
    // the one with the highest "version".
    static std::optional<QJsonObject> readProjectJSON(const QByteArray &data);
    // Whether any document of the file lists more tracks than a song holds,
    // empty ones included: counted where the bytes stand, before any
    // document is built, and never past the first track over the limit.
    static bool listsTooManyTracks(const QByteArray &data);
    // A position in blicks as song ticks, rounded half away from zero (not
    // yet clamped).
    static double tick(double blicks, double ppq);
    static void readNotes(const QJsonArray &notes, double blickOffset, double pitchOffset,
                          double ppq, const Voice &voice, TrackAccumulator &accumulator,
                          Sources &sources);
    static void recordGroupCurves(const std::optional<QJsonObject> &group, double blickOffset,
                                  double ppq, ImportFindings &findings);
    static QString parameterCurveName(const QString &name);
    // ".k a cl t a" gives "かった"; nothing for text that is not romaji
    // phonemes behind a ".".
    static std::optional<QString> kanaFromPhonemeLyric(const QString &lyric);
    static QList<NoteLyricEdit> phonemeLyricEdits(const QList<NoteEvent> &notes);
    static void recordNoteAttributes(const QJsonObject &object, const NoteEvent &note,
                                     bool japanese, ImportFindings &findings);

    // --- The reader's own steps ---

    static SourceTempoEntry tempoEntry(const QJsonObject &element, double ppq);
    static MeterEntry meterEntry(const QJsonObject &element);
    static Library readLibrary(const QJsonObject &root);
    static QString databaseText(const QString &member, const std::optional<QJsonObject> &database);
    static Voice voice(const std::optional<QJsonObject> &database,
                       const std::optional<Voice> &fallback);
    // Keeps at most one cut note (the one ending first, when nothing else
    // starts before its end); the others go to `overlapping`.
    static QSet<QUuid> keepTrimmedNotes(TrackAccumulator &accumulator);
    static MarkedNotes markBreathAndSilence(const QList<NoteEvent> &notes);
    static QList<NoteEvent> notesWithForeignVoice(const QList<NoteEvent> &notes,
                                                  const TrackAccumulator &accumulator,
                                                  bool defaultJapanese);
    static QStringList voiceLanguages(const QList<NoteEvent> &notes,
                                      const TrackAccumulator &accumulator, const QString &fallback);
    static QStringList voiceSettingKeys(const QJsonObject &voice);
    static bool mentionsVibrato(const QStringList &keys);
    static bool mentionsOtherThanVibrato(const QStringList &keys);
    static bool mixerFlag(const QString &member, const QJsonObject &track);

    // One import's running state, shared by the tracks.
    struct ImportState {
        MusicDocument document;
        Library library;
        Sources sources;
        int64_t noteTotal = 0;
        QList<std::pair<bool, bool>> mutedAndSolo; // per built track
    };
    enum class TrackOutcome { built, skipped, tooManyNotes };
    // Reads the track at `position` of `tracks` and, when it keeps a note,
    // appends it to the document with its notices.
    static TrackOutcome readTrack(const QJsonObject &track, qsizetype position, ImportState &state);
};

} // namespace orvel
