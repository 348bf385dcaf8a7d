/*
 * Turns song documents into JSON bytes and back. Reading tries the fast stream reader first; what
 * that leaves undecided is checked for track count and nesting, parsed by Qt and then turned into
 * a document by readSongObject. Writing checks the floating-point numbers first and then emits the
 * keys straight to PrettyJsonWriter, level by level. Results carry either the content or an error,
 * and writeToPath joins writing with an atomic replacement of the file.
 */
#include "model/song_file.h"

#include "base/atomic_file.h"
#include "model/json_byte_order_marks.h"
#include "model/json_list_length.h"
#include "model/json_nesting.h"
#include "model/pretty_json_writer.h"
#include "model/song_file_reader.h"
#include "model/song_file_stream_reader.h"

#include <QJsonDocument>

#include <cmath>

namespace orvel {

namespace {

using Kind = SongFileError::Kind;

// JSON has no form for NaN or infinity.
std::optional<SongFileError> nonFinite(const QString &keyPath, double value)
{
    return SongFileError{Kind::NonFiniteNumber, keyPath,
                         QStringLiteral("%1 cannot be written to a song file").arg(value)};
}

// Goes through volume and pan track by track, then the tempos, and stops at the first bad number.
// The path names its place with indexes from 0, such as "tracks[2].pan" for the third track.
std::optional<SongFileError> checkFloats(const MusicDocument &document)
{
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        const MusicTrack &track = document.tracks[t];
        if (!std::isfinite(track.volume))
            return nonFinite(QStringLiteral("tracks[%1].volume").arg(t), track.volume);
        if (!std::isfinite(track.pan))
            return nonFinite(QStringLiteral("tracks[%1].pan").arg(t), track.pan);
    }
    for (qsizetype i = 0; i < document.tempoMap.size(); ++i) {
        if (!std::isfinite(document.tempoMap[i].bpm))
            return nonFinite(QStringLiteral("tempoMap[%1].bpm").arg(i), document.tempoMap[i].bpm);
    }
    return std::nullopt;
}

// Every key, in sorted order at every level.
void writeNote(PrettyJsonWriter &json, const NoteEvent &note)
{
    json.beginObject();
    json.key("duration");
    json.value(note.duration);
    json.key("hasBreathAfter");
    json.value(note.hasBreathAfter);
    json.key("id");
    json.value(note.id);
    json.key("lyric");
    json.value(note.lyric);
    json.key("pitch");
    json.value(note.pitch);
    json.key("slurToNext");
    json.value(note.slurToNext);
    // An unset value leaves the key out altogether; PrettyJsonWriter has no call that writes null.
    if (note.sourcePhonemes) {
        json.key("sourcePhonemes");
        json.value(*note.sourcePhonemes);
    }
    json.key("tick");
    json.value(note.tick);
    json.key("velocity");
    json.value(note.velocity);
    json.endObject();
}

void writeTrack(PrettyJsonWriter &json, const MusicTrack &track)
{
    // The writer puts keys down in call order and does not sort, so a new field must be added at
    // its sorted place here, not at the end.
    json.beginObject();
    json.key("characterName");
    json.value(track.characterName);
    json.key("colorHex");
    json.value(track.colorHex);
    json.key("id");
    json.value(track.id);
    json.key("isMuted");
    json.value(track.isMuted);
    json.key("isSolo");
    json.value(track.isSolo);
    json.key("name");
    json.value(track.name);
    json.key("notes");
    json.beginArray();
    // Notes keep the order of the track's list. A track without notes still gets its key, with
    // "[]" as the value.
    for (const NoteEvent &note : track.notes)
        writeNote(json, note);
    json.endArray();
    json.key("pan");
    json.value(track.pan);
    json.key("volume");
    json.value(track.volume);
    json.endObject();
}

void writeKeySignatures(PrettyJsonWriter &json, const QList<KeySignatureEvent> &events)
{
    // Events are written in list order; nothing here sorts them by tick or drops duplicates.
    json.beginArray();
    for (const KeySignatureEvent &event : events) {
        json.beginObject();
        json.key("fifths");
        json.value(event.fifths);
        json.key("tick");
        json.value(event.tick);
        json.endObject();
    }
    json.endArray();
}

void writeTempoMap(PrettyJsonWriter &json, const QList<TempoEvent> &events)
{
    json.beginArray();
    for (const TempoEvent &event : events) {
        json.beginObject();
        json.key("bpm");
        json.value(event.bpm);
        json.key("tick");
        json.value(event.tick);
        json.endObject();
    }
    json.endArray();
}

void writeTimeSignatures(PrettyJsonWriter &json, const QList<TimeSignatureEvent> &events)
{
    json.beginArray();
    for (const TimeSignatureEvent &event : events) {
        json.beginObject();
        json.key("denominator");
        json.value(event.denominator);
        json.key("numerator");
        json.value(event.numerator);
        json.key("tick");
        json.value(event.tick);
        json.endObject();
    }
    json.endArray();
}

} // namespace

SongFileReadResult SongFile::read(const QByteArray &bytes)
{
    // Files of the usual shape are read in one pass (never deeper than the
    // nesting limit), and one with too many tracks is refused there; the
    // general reader below judges the rest and names what is wrong.
    if (std::optional<SongFileReadResult> streamed = SongFileStreamReader::read(bytes))
        return std::move(*streamed);
    // The stream reader leaves many a file of too many tracks here (a number
    // it would have to round, a byte order mark, an escaped or repeated key),
    // and QJsonDocument would build every track before any is counted: the
    // list is counted first where it stands.
    if (JsonListLength::exceeds(bytes, QLatin1StringView("tracks"), MusicDocument::kMaxTracks))
        return {std::nullopt, SongFileError::tooManyTracks()};
    // Measured on the raw bytes before parsing, so a file that is too deep gets its own kind of
    // error and no tree is built for it.
    if (jsonNestingDepth(bytes) > jsonNestingLimit)
        return {std::nullopt,
                SongFileError{Kind::TooDeeplyNested,
                              {},
                              QStringLiteral("arrays and objects are nested more than %1 deep")
                                  .arg(jsonNestingLimit)}};
    QJsonParseError parseError;
    // The parser is given the bytes as rewritten by JsonByteOrderMarks, so its error position
    // counts in that text. offsetIn turns it back into a position in the caller's bytes before it
    // is reported.
    const QJsonDocument json =
        QJsonDocument::fromJson(JsonByteOrderMarks::escaped(bytes), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt,
                SongFileError{Kind::InvalidJson,
                              {},
                              QStringLiteral("not valid JSON at byte %1: %2")
                                  .arg(JsonByteOrderMarks::offsetIn(bytes, parseError.offset))
                                  .arg(parseError.errorString())}};
    // Valid JSON may also have an array at the top, which parses without error but cannot be a
    // song.
    if (!json.isObject())
        return {std::nullopt,
                SongFileError{Kind::WrongType,
                              {},
                              QStringLiteral("expected an object at the top level, found %1")
                                  .arg(json.isArray() ? QStringLiteral("an array")
                                                      : QStringLiteral("a value"))}};
    // Filled in by readSongObject, and passed on only when no document comes back.
    SongFileError error;
    std::optional<MusicDocument> document = readSongObject(json.object(), error);
    if (!document)
        return {std::nullopt, std::move(error)};
    return {std::move(document), std::nullopt};
}

SongFileWriteResult SongFile::write(const MusicDocument &document)
{
    // Done before any text is produced, so a bad number yields an error with empty bytes, not half
    // a song.
    if (auto error = checkFloats(document))
        return {{}, std::move(error)};

    PrettyJsonWriter json;
    // About 270 bytes a note as written, and some for the rest.
    const int64_t notes = document.noteCount();
    // An estimate, not a limit: one track of 200,000 notes reserves 4096 + 512 + 56,000,000 =
    // 56,004,608 bytes. Longer lyrics or names merely make the buffer grow.
    json.reserve(4096 + 512 * document.tracks.size() + 280 * notes);
    // The top-level keys are sorted too, which is why the tempo map and time signatures come
    // before the title and the tracks last.
    json.beginObject();
    json.key("keySignatures");
    writeKeySignatures(json, document.keySignatures);
    json.key("ppq");
    json.value(document.ppq);
    json.key("schemaVersion");
    json.value(document.schemaVersion);
    json.key("tempoMap");
    writeTempoMap(json, document.tempoMap);
    json.key("timeSignatures");
    writeTimeSignatures(json, document.timeSignatures);
    json.key("title");
    json.value(document.title);
    json.key("tracks");
    json.beginArray();
    for (const MusicTrack &track : document.tracks)
        writeTrack(json, track);
    json.endArray();
    json.endObject();
    // Must follow the outermost endObject, which adds the final line break.
    return {json.takeBytes(), std::nullopt};
}

std::optional<SongFileError> SongFile::writeToPath(const MusicDocument &document,
                                                   const QString &path)
{
    // The whole text is made in memory before the path is used, so a song that cannot be written
    // leaves an existing file as it was.
    const SongFileWriteResult written = write(document);
    if (!written.ok())
        return written.error;
    QString error;
    // A failure here is reported as a file error with the path in its text; it has no key path,
    // since no part of the song is to blame.
    if (!writeFileAtomically(path, written.bytes, &error))
        return SongFileError{Kind::FileError, {}, writeFailureText(path, error)};
    return std::nullopt;
}

} // namespace orvel
