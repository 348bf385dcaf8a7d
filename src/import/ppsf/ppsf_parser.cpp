/*
 * Builds a song from the JSON text of a Piapro Studio project, or tells why that cannot be done.
 * Parsing reads tempo and metre first, then checks the number of events, and only then hands the
 * singing tracks one by one to readSingingTrack. Notices are written along the way into the same
 * document that receives the tracks, so a refused import loses them with it. The remaining
 * functions explain an archive whose project member could not be unpacked and give the text for
 * each error.
 */
#include "import/ppsf/ppsf_parser.h"

#include "base/app_language.h"
#include "import/import_limit.h"
#include "import/ppsf/ppsf_notice_kinds.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source/source_json_values.h"
#include "import/source_value_text.h"
#include "import/zip_reader.h"
#include "model/json_nesting.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <functional>

namespace orvel {

namespace {

// Piapro Studio writes tempos as beats per minute times 10,000.
constexpr double kTempoScale = 10'000.0;

// A tempo point whose curve_type is not zero. Its tempo is already clamped, so it can be compared
// with the final tempo list.
struct TempoMark {
    int64_t tick = 0;
    double bpm = 0;
};

// Adds a notice that belongs to the whole song: no track, no note, a count of one and no
// suggestions.
void addDocumentPlace(MusicDocument &document, const ImportNoticeKind &kind, int64_t tick,
                      const QString &text)
{
    addImportNotice(document, kind, std::nullopt, std::nullopt, tick, text, 1, {});
}

// Turns the tempo points into tempo events and collects the smooth ones in marks. A point without
// a readable value is skipped, and one without a tick is placed at 0. A stored 1'200'000 becomes
// 1'200'000 / 10'000 = 120.
QList<TempoEvent> sequencedTempos(const QJsonArray &sequence, std::optional<double> constant,
                                  QList<TempoMark> &marks, MusicDocument &document)
{
    QList<SourceTempoEntry> entries;
    for (const QJsonValue &value : sequence) {
        const QJsonObject point = value.toObject();
        const std::optional<double> raw = sourceNumber(point.value(u"value"));
        if (!raw)
            continue;
        const int64_t tick = clampToTickRange(sourceNumber(point.value(u"tick")).value_or(0));
        const double bpm = *raw / kTempoScale;
        entries.append({tick, bpm});
        if (sourceNumber(point.value(u"curve_type")).value_or(0) != 0)
            marks.append({tick, sourceTempoClamp(bpm)});
    }
    QList<TempoEvent> tempos = sanitizedSourceTempos(entries, document);
    // The returned list has to begin at tick 0. If the first point lies at tick 1920 and the
    // constant is 100, an event with 100 is put before it; with no constant the start takes 120. A
    // sequence without usable points ends up as this single event.
    if (tempos.isEmpty() || tempos.first().tick != 0) {
        // The song's start takes the constant tempo the project also holds.
        const double used = constant ? sourceTempoClamp(constant) : 120.0;
        tempos.prepend(TempoEvent{0, used});
        // The clamping notice is given only when the constant is really put to use and the clamp
        // changed it. The text shows the stored tempo and then the one used.
        if (constant && used != *constant)
            addDocumentPlace(document, SharedImportNoticeKinds::sourceTempoClamped(), 0,
                             sourceValueText(constant) + placeValueJoiner() +
                                 sourceValueText(used));
    }
    return tempos;
}

// A smooth change is only worth a word where the tempo really changes.
void addTempoCurvePlaces(const QList<TempoMark> &marks, const QList<TempoEvent> &tempos,
                         MusicDocument &document)
{
    // A mark is matched to the final list by tick and then by exact tempo. If another point's
    // tempo was kept for that tick, or none was, the mark no longer describes the song and is
    // passed over.
    for (const TempoMark &mark : marks) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < tempos.size(); ++i) {
            if (tempos[i].tick == mark.tick) {
                at = i;
                break;
            }
        }
        if (at < 0 || tempos[at].bpm != mark.bpm)
            continue;
        // Both neighbours are compared. With tempos 120, 120, 140 a mark on the second is reported
        // because the next one differs; with 120, 120, 120 it is not.
        const bool changesBefore = at > 0 && tempos[at - 1].bpm != mark.bpm;
        const bool changesAfter = at + 1 < tempos.size() && tempos[at + 1].bpm != mark.bpm;
        if (changesBefore || changesAfter)
            addDocumentPlace(document, PPSFNoticeKinds::ppsfTempoCurve(), mark.tick,
                             QStringLiteral("♩=") + sourceValueText(mark.bpm));
    }
}

// Reads the tempo sequence when it is switched on and is a list of objects, else the constant
// tempo. An empty result means the project gave no tempo, and parse then falls back to 120. The
// constant is scaled before the choice, as sequencedTempos needs it in beats per minute too.
QList<TempoEvent> readTempos(const QJsonObject &project, MusicDocument &document)
{
    const std::optional<QJsonObject> tempo = sourceObject(project.value(u"tempo"));
    if (!tempo)
        return {};
    std::optional<double> constant = sourceNumber(tempo->value(u"const"));
    if (constant)
        *constant /= kTempoScale;
    const std::optional<QJsonArray> sequence =
        sourceBool(tempo->value(u"use_sequence")).value_or(false)
            ? sourceObjectArray(tempo->value(u"sequence"))
            : std::nullopt;
    if (sequence) {
        QList<TempoMark> marks;
        const QList<TempoEvent> tempos = sequencedTempos(*sequence, constant, marks, document);
        addTempoCurvePlaces(marks, tempos, document);
        return tempos;
    }
    if (!constant)
        return {};
    // The constant goes through the same sanitizing as a sequence, and its event is pinned to the
    // start of the song.
    QList<TempoEvent> tempos = sanitizedSourceTempos({{0, constant}}, document);
    for (TempoEvent &event : tempos)
        event.tick = 0;
    return tempos;
}

// Follows the same choice as readTempos, except that an empty sequence falls back to the constant
// metre. An empty result makes parse leave the document's own time signatures in place.
QList<TimeSignatureEvent> readMetre(const QJsonObject &project, MusicDocument &document)
{
    const std::optional<QJsonObject> meter = sourceObject(project.value(u"meter"));
    if (!meter)
        return {};
    const std::optional<QJsonArray> sequence =
        sourceBool(meter->value(u"use_sequence")).value_or(false)
            ? sourceObjectArray(meter->value(u"sequence"))
            : std::nullopt;
    if (sequence && !sequence->isEmpty()) {
        // Bars before the start are resolved before the list is reduced to one metre per bar,
        // because resolving them can affect what stands at the first bar.
        QList<SourceMeterEntry> entries = lastMeterPerBar(
            resolveMetersBeforeStart(PPSFParser::meterEntries(*sequence), document));
        // The song needs a metre from bar 0. If the first entry is 3/4 at bar 4, the constant
        // metre is put in front and holds until then. The 480 passed on below must stay equal to
        // the document's ppq.
        if (entries.isEmpty() || entries.first().bar != 0)
            entries.prepend(PPSFParser::meterEntry(meter, 0));
        return timeSignaturesFromMeters(entries, 480, document);
    }
    if (sourceObject(meter->value(u"const")))
        return timeSignaturesFromMeters({PPSFParser::meterEntry(meter, 0)}, 480, document);
    return {};
}

// Counts stored events, including disabled ones and those without a length, so the total is an
// upper limit on the notes the import can make. A track whose events are not a list of objects
// adds nothing.
int64_t eventTotal(const std::optional<QJsonArray> &singingTracks)
{
    int64_t total = 0;
    for (const QJsonValue &track : singingTracks.value_or(QJsonArray())) {
        const auto events = sourceObjectArray(track.toObject().value(u"events"));
        total += events ? events->size() : 0;
    }
    return total;
}

// Gives one notice at tick 0 for each VOCALOID or audio track that contains events; empty tracks
// are left unmentioned because nothing is lost with them.
void addDroppedTrackPlaces(const QJsonObject &project, MusicDocument &document)
{
    // The text comes from a function of the event count, since the VOCALOID wording shows the
    // number and the audio wording ignores it.
    const auto report = [&](QStringView key, const std::function<QString(qsizetype)> &text) {
        for (const QJsonValue &value :
             sourceObjectArray(project.value(key)).value_or(QJsonArray())) {
            const qsizetype count =
                sourceArray(value.toObject().value(u"events")).value_or(QJsonArray()).size();
            if (count > 0)
                addDocumentPlace(document, ImportNoticeKind::tracksDropped(), 0, text(count));
        }
    };
    report(u"vocaloid_track", [](qsizetype count) {
        return localizedFormat(QStringLiteral("VOCALOID トラック（%d 音）"),
                               {FormatArg(static_cast<long long>(count))});
    });
    report(u"audio_track", [](qsizetype) {
        return AppLanguage::shared().localized(QStringLiteral("オーディオトラック"));
    });
}

} // namespace

// Returns the untranslated text, which localizedDescription uses as its lookup key and the score
// reader passes on in its failure. The switch has no default, so a compiler can warn about a new
// error left out; the empty string after it serves only values outside the enum.
QString PPSFParser::errorKey(ParseError error)
{
    switch (error) {
    case ParseError::notZipOrMissing:
        return QStringLiteral("この ppsf の中に、曲の中身（ppsf.json）が見つかりませんでした。"
                              "Piapro Studio で開いて保存し直してから開いてください。");
    case ParseError::invalidJSON:
        return QStringLiteral("この ppsf の中身（ppsf.json）が読めない形でした。壊れている可能性が"
                              "あります。Piapro Studio で開いて保存し直してから開いてください。");
    case ParseError::noNotes:
        return QStringLiteral("この ppsf には、読める音符がありませんでした（Orvel が読むのは "
                              "Piapro Studio の歌のトラックの音符です）。Piapro Studio "
                              "で音符が入っていることを確かめ、保存し直してから開いてください。");
    case ParseError::notZip:
        return QStringLiteral("この ppsf は読めませんでした。初音ミク NT より前の Piapro Studio "
                              "の古い形式か、ppsf ではないファイルの可能性があります。古い形式の"
                              "場合は、Piapro Studio NT で開いて保存し直してから開いてください。");
    case ParseError::broken:
        return QStringLiteral("この ppsf は壊れているため読めませんでした。途中で切れているか、"
                              "中身が空の可能性があります。元のファイルをもう一度コピーするか、"
                              "Piapro Studio で開いて保存し直してから開いてください。");
    }
    return {};
}

QString PPSFParser::localizedDescription(ParseError error)
{
    return AppLanguage::shared().localized(errorKey(error));
}

// Called once unpacking has already failed, so it returns an error in each case. The checks run
// from the outside in: no bytes, no zip signature, an unreadable entry list, then whether the
// member is listed.
PPSFParser::ParseError PPSFParser::readProjectJSON(const QByteArray &file)
{
    if (file.isEmpty())
        return ParseError::broken;
    if (!file.startsWith(QByteArrayView("PK\x03\x04", 4)))
        return ParseError::notZip;
    const auto entries = ZipReader::entries(file);
    if (!entries)
        return ParseError::broken;
    for (const ZipReader::Entry &entry : *entries) {
        // The member is there, so it is its unpacking that failed.
        if (entry.name == u"ppsf.json")
            return ParseError::broken;
    }
    return ParseError::notZipOrMissing;
}

// Fills in 4/4 only when the constant object is missing as a whole. If the object is there but
// lacks nume or denomi, that part stays empty for the later metre steps.
SourceMeterEntry PPSFParser::meterEntry(const std::optional<QJsonObject> &meter, int64_t bar)
{
    SourceMeterEntry entry;
    entry.bar = bar;
    const std::optional<QJsonObject> constant =
        meter ? sourceObject(meter->value(u"const")) : std::nullopt;
    if (!constant) {
        entry.n = 4;
        entry.d = 4;
        return entry;
    }
    entry.n = sourceNumber(constant->value(u"nume"));
    entry.d = sourceNumber(constant->value(u"denomi"));
    return entry;
}

// Keeps the stored order and also negative bars, which readMetre resolves afterwards. A missing
// measure reads as bar 0, and the clamp keeps huge values within the tick ceiling.
QList<SourceMeterEntry> PPSFParser::meterEntries(const QJsonArray &sequence)
{
    QList<SourceMeterEntry> entries;
    for (const QJsonValue &value : sequence) {
        const QJsonObject element = value.toObject();
        SourceMeterEntry entry;
        entry.bar = clampToInt(sourceNumber(element.value(u"measure")).value_or(0), -tickCeiling,
                               tickCeiling);
        entry.n = sourceNumber(element.value(u"nume"));
        entry.d = sourceNumber(element.value(u"denomi"));
        entries.append(entry);
    }
    return entries;
}

// Each return sets exactly one of the document, the error and tooManyNotes, and the score reader
// relies on that to choose its answer. The project must sit at ppsf, then project; if a step is
// missing, the error is invalidJSON.
PPSFParser::Result PPSFParser::parse(const QByteArray &data, const QString &name)
{
    Result result;
    const std::optional<QJsonObject> root = parseJSONObject(data);
    const std::optional<QJsonObject> ppsf =
        root ? sourceObject(root->value(u"ppsf")) : std::nullopt;
    const std::optional<QJsonObject> project =
        ppsf ? sourceObject(ppsf->value(u"project")) : std::nullopt;
    if (!project) {
        result.error = ParseError::invalidJSON;
        return result;
    }

    MusicDocument document;
    document.ppq = 480;
    // The track list must start empty: an empty list at the end means that no track had notes, and
    // readSingingTrack takes its track index from the size of the list.
    document.tracks.clear();
    const QList<TempoEvent> tempos = readTempos(*project, document);
    const QList<TimeSignatureEvent> signatures = readMetre(*project, document);

    // ppsf holds a value here, because project could only be read through it. The editor data is
    // optional, and without it the notes are still imported.
    const std::optional<QJsonObject> gui = sourceObject(ppsf->value(u"gui_settings"));
    const std::optional<QJsonObject> trackEditor =
        gui ? sourceObject(gui->value(u"track-editor")) : std::nullopt;
    const std::optional<QJsonArray> editorTracks =
        trackEditor ? sourceObjectArray(trackEditor->value(u"event-tracks")) : std::nullopt;

    // Refused before a single note is made.
    const std::optional<QJsonArray> singingTracks = sourceObjectArray(project->value(u"dvl_track"));
    if (eventTotal(singingTracks) > ImportLimit::maxNotes) {
        result.tooManyNotes = true;
        return result;
    }
    const QJsonArray tracks = singingTracks.value_or(QJsonArray());
    // The position in the project's own list is passed, not the number of tracks built so far,
    // because the editor tracks are matched by it.
    for (qsizetype position = 0; position < tracks.size(); ++position)
        readSingingTrack(tracks[position].toObject(), position, editorTracks, document);
    addDroppedTrackPlaces(*project, document);
    // Dropped tracks do not count, so a project with only VOCALOID or audio tracks ends as
    // noNotes.
    if (document.tracks.isEmpty()) {
        result.error = ParseError::noNotes;
        return result;
    }

    document.tempoMap = tempos.isEmpty() ? QList<TempoEvent>{TempoEvent{0, 120.0}} : tempos;
    if (!signatures.isEmpty())
        document.timeSignatures = signatures;
    document.title = name;
    result.document = std::move(document);
    return result;
}

} // namespace orvel
