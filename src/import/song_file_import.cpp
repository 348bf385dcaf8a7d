/*
 * Opens the program's own song files and tells the user which stored values could not be kept.
 * Decoding comes first and already yields a usable document; only if it changed a value are the
 * same bytes parsed again as plain JSON. The report steps then compare stored and decoded lists
 * position by position and add a notice to the document for what differs. They add notices only,
 * and a part that cannot be compared is passed over without failing the import.
 */
#include "import/song_file_import.h"

#include "base/read_watch.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source_value_text.h"
#include "model/sanitized_time_signature.h"
#include "model/song_file.h"
#include "model/song_import_notices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace orvel {

namespace {

std::optional<double> numberAt(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    // A missing key, a null and a number written as a string all give nothing, so callers skip
    // them instead of comparing against a made-up 0.
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

// The stored array under `key` when it is an array of objects as long as
// the decoded list; else nothing, and that step is skipped.
std::optional<QJsonArray> comparableArray(const QJsonValue &value, qsizetype decodedCount)
{
    if (!value.isArray())
        return std::nullopt;
    QJsonArray array = value.toArray();
    // Entries are paired by index. If three were stored and two decoded, nothing tells which one
    // went missing, and later pairs could be compared wrongly.
    if (array.size() != decodedCount)
        return std::nullopt;
    for (const QJsonValue &element : std::as_const(array)) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

void reportTempos(const QJsonObject &root, MusicDocument &document)
{
    const auto stored = comparableArray(root.value(QLatin1StringView("tempoMap")),
                                        document.tempoMap.size());
    if (!stored)
        return;
    for (qsizetype i = 0; i < stored->size(); ++i) {
        const auto bpm = numberAt(stored->at(i).toObject(), QLatin1StringView("bpm"));
        const TempoEvent decoded = document.tempoMap.at(i);
        // With a stored 0 and a decoded 120 the two differ, and the notice shows both, the stored
        // one first. A missing bpm has no original value to show.
        if (!bpm || *bpm == decoded.bpm)
            continue;
        // The two empty arguments are the track and the note, as a tempo belongs to neither.
        addImportNotice(document, SharedImportNoticeKinds::sourceTempoClamped(), std::nullopt,
                        std::nullopt, decoded.tick,
                        sourceValueText(bpm) + placeValueJoiner() + sourceValueText(decoded.bpm),
                        1, {});
    }
}

void reportTimeSignatures(const QJsonObject &root, MusicDocument &document)
{
    const auto stored = comparableArray(root.value(QLatin1StringView("timeSignatures")),
                                        document.timeSignatures.size());
    if (!stored)
        return;
    for (qsizetype i = 0; i < stored->size(); ++i) {
        const QJsonObject element = stored->at(i).toObject();
        const auto numerator = numberAt(element, QLatin1StringView("numerator"));
        const auto denominator = numberAt(element, QLatin1StringView("denominator"));
        // Written as a negated "less than" so that a NaN is skipped too. The bound also keeps the
        // conversion to int64_t below within range.
        if (!numerator || !denominator || !(std::fabs(*numerator) < 1e9) ||
            !(std::fabs(*denominator) < 1e9))
            continue;
        // The document already has its decoded signature, so the returned value is not used; the
        // call is made for what it records in the document. A stored 4.7 is passed on as 4.
        sanitizedTimeSignature(document, document.timeSignatures.at(i).tick,
                               int64_t(std::trunc(*numerator)),
                               int64_t(std::trunc(*denominator)));
    }
}

void reportPitches(const QJsonObject &root, MusicDocument &document)
{
    const QJsonValue tracksValue = root.value(QLatin1StringView("tracks"));
    const auto tracks = comparableArray(tracksValue, document.tracks.size());
    if (!tracks)
        return;
    for (qsizetype t = 0; t < tracks->size(); ++t) {
        const NoteList &notes = document.tracks.at(t).notes;
        const auto stored =
            comparableArray(tracks->at(t).toObject().value(QLatin1StringView("notes")), notes.size());
        // Only this track is skipped; the pitches of the others are still compared.
        if (!stored)
            continue;
        for (qsizetype n = 0; n < stored->size(); ++n) {
            // Checked for each note, so that a long song can still be called off here.
            ReadWatch::checkpoint();
            const auto pitch = numberAt(stored->at(n).toObject(), QLatin1StringView("pitch"));
            const NoteEvent &note = notes.at(n);
            // Compared as doubles, so a stored 60.5 against a decoded 60 counts as changed.
            if (!pitch || *pitch == double(note.pitch))
                continue;
            addImportNotice(document, SharedImportNoticeKinds::sourcePitchClamped(), t, note.id,
                            note.tick,
                            sourceValueText(pitch) + placeValueJoiner() + pitchNameText(note.pitch),
                            1, {});
        }
    }
}

} // namespace

void reportAdjustedValues(const QByteArray &bytes, MusicDocument &document)
{
    // There is a checkpoint on either side of the parse, because the parse itself cannot be
    // interrupted.
    ReadWatch::checkpoint();
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    ReadWatch::checkpoint();
    // Returns quietly: the song has already been decoded, and only the notices are lost.
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return;
    const QJsonObject root = json.object();
    reportTempos(root, document);
    reportTimeSignatures(root, document);
    reportPitches(root, document);
}

ScoreImportResult readSongFile(const ScoreReaderInput &input)
{
    SongFileReadResult read = SongFile::read(input.bytes);
    // Tested before the general failure, which would otherwise describe a song with too many
    // tracks as a broken file.
    if (!read.ok() && read.error->kind == SongFileError::Kind::TooManyTracks)
        return ScoreImportResult::failure(ScoreImportError::songFileTooManyTracks());
    if (!read.ok())
        return ScoreImportResult::failure(
            ScoreImportError::songFileUnreadable(read.error->description()));
    // The report reads the whole file again as a JSON document, which
    // costs more than the read itself and cannot stop halfway: a file
    // whose values all stood as stored is spared it.
    if (!read.valuesAsStored)
        reportAdjustedValues(input.bytes, *read.document);
    // The document is moved out only after the report, so the notices go with it.
    return ScoreImportResult::success(std::move(*read.document));
}

} // namespace orvel
