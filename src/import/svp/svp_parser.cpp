/*
 * Turns the bytes of a project into a MusicDocument, or into the reason there is none. parse()
 * drives the import: it checks the track count on the raw text, reads the JSON root, then tempo,
 * metre and library, and hands each track to readTrack(). Those calls share one ImportState, which
 * collects the built tracks and their mute and solo flags. Mute flags, tempo map, time signatures
 * and title are filled in after the last track. The small readers below turn absent values into
 * defaults or leave them unset for later steps.
 */
#include "import/svp/svp_parser.h"

#include "base/app_language.h"
#include "import/source/source_json_values.h"
#include "model/imported_notes.h"
#include "model/ticks.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

QList<SourceTempoEntry> tempoEntries(const QJsonObject &time)
{
    QList<SourceTempoEntry> entries;
    for (const QJsonValue &element : sourceObjectArray(time.value(u"tempo")).value_or(QJsonArray()))
        entries.append(SVPParser::tempoEntry(element.toObject(), SVPParser::songPPQ));
    return entries;
}

// An empty result means that no metre was written, and parse() then leaves the document's own time
// signatures alone.
QList<TimeSignatureEvent> timeSignatures(const QJsonObject &time, MusicDocument &document)
{
    QList<SVPParser::MeterEntry> entries;
    for (const QJsonValue &element : sourceObjectArray(time.value(u"meter")).value_or(QJsonArray()))
        entries.append(SVPParser::meterEntry(element.toObject()));
    if (entries.isEmpty())
        return {};
    entries = lastMeterPerBar(resolveMetersBeforeStart(entries, document));
    // The song's first bar takes the first metre written, quietly: the file
    // said nothing about bar 0, so nothing was changed there.
    if (!entries.isEmpty() && entries.first().bar != 0) {
        // If the first metre is 3/4 at bar 4, a quiet 3/4 is put at bar 0 and the written entry
        // stays at bar 4.
        SVPParser::MeterEntry first = entries.first();
        first.bar = 0;
        first.quiet = true;
        first.folded.reset();
        entries.prepend(first);
    }
    return timeSignaturesFromMeters(entries, SVPParser::songPPQ, document);
}

// Expects the list in tick order, since only the first entry is checked. A song whose first tempo
// is 140 at tick 1920 also gets 140 at tick 0; one with no tempo plays at 120.
QList<TempoEvent> tempoMapFrom(QList<TempoEvent> tempos)
{
    if (tempos.isEmpty())
        return {TempoEvent{0, 120.0}};
    if (tempos.first().tick != 0)
        tempos.prepend(TempoEvent{0, tempos.first().bpm});
    return tempos;
}

} // namespace

QString SVPParser::errorKey(ParseError error)
{
    // There is no default case, so a compiler can warn when an enumerator is added without a
    // message.
    switch (error) {
    case ParseError::invalidJSON:
        return QStringLiteral("この svp は読めませんでした。Synthesizer V "
                              "のプロジェクトの形（JSON）になっていないか、"
                              "途中で切れている可能性があります。Synthesizer V Studio "
                              "で開いて保存し直してから開いてください。");
    case ParseError::noNotes:
        return QStringLiteral(
            "この svp には、読める音符がありませんでした（消音の音と、曲の頭より前だけにある音は"
            "読みません）。Synthesizer V Studio "
            "で音符が入っていることを確かめ、保存し直してから開いてください。");
    }
    return {};
}

QString SVPParser::localizedDescription(ParseError error)
{
    return AppLanguage::shared().localized(errorKey(error));
}

SVPParser::Result SVPParser::parse(const QByteArray &data, const QString &name)
{
    Result result;
    // Done before any JSON is built, so an oversized list costs only a scan. Only the flag is set
    // here, not `error`, so callers have to look at the flags as well.
    if (listsTooManyTracks(data)) {
        result.tooManyTracks = true;
        return result;
    }
    const std::optional<QJsonObject> root = readProjectJSON(data);
    if (!root) {
        result.error = ParseError::invalidJSON;
        return result;
    }

    ImportState state;
    state.document.ppq = songPPQ;
    // Emptied so that the isEmpty() test after the loop sees only what readTrack() appended.
    state.document.tracks.clear();
    const QJsonObject time = sourceObject(root->value(u"time")).value_or(QJsonObject());
    const QList<TempoEvent> tempos = sanitizedSourceTempos(tempoEntries(time), state.document);
    const QList<TimeSignatureEvent> signatures = timeSignatures(time, state.document);
    state.library = readLibrary(*root);

    const QJsonArray tracks = sourceObjectArray(root->value(u"tracks")).value_or(QJsonArray());
    for (qsizetype position = 0; position < tracks.size(); ++position) {
        // Exceeding the note limit ends the import, and the tracks already built are discarded
        // with the state. A skipped track just lets the loop go on.
        if (readTrack(tracks[position].toObject(), position, state) == TrackOutcome::tooManyNotes) {
            result.tooManyNotes = true;
            return result;
        }
    }
    if (state.document.tracks.isEmpty()) {
        result.error = ParseError::noNotes;
        return result;
    }

    MusicDocument &document = state.document;
    // Worked out only after the loop, from the flags of all built tracks together. The list has
    // one pair per built track, so index i means the same track in both lists.
    const QList<bool> muted = importedMuteFlags(state.mutedAndSolo);
    for (qsizetype i = 0; i < document.tracks.size(); ++i)
        document.tracks[i].isMuted = muted.value(i);
    document.tempoMap = tempoMapFrom(tempos);
    if (!signatures.isEmpty()) {
        // The sort is stable, so signatures on the same tick keep their order.
        QList<TimeSignatureEvent> sorted = signatures;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto &a, const auto &b) { return a.tick < b.tick; });
        document.timeSignatures = sorted;
    }
    const std::optional<QString> title = sourceString(root->value(u"name"));
    document.title = title && !title->isEmpty() ? *title : name;
    // This empties state.document, so everything the song needs must be set before it.
    result.document = std::move(document);
    return result;
}

// A missing position counts as the song's start. A missing bpm stays unset, and
// sanitizedSourceTempos() gets the entry that way.
SourceTempoEntry SVPParser::tempoEntry(const QJsonObject &element, double ppq)
{
    const double position = sourceNumber(element.value(u"position")).value_or(0);
    const double t = tick(position, ppq);
    return {clampToTickRange(t), sourceNumber(element.value(u"bpm"))};
}

SVPParser::MeterEntry SVPParser::meterEntry(const QJsonObject &element)
{
    MeterEntry entry;
    // The bar may be negative here; timeSignatures() passes the entries through
    // resolveMetersBeforeStart() before using them.
    entry.bar =
        clampToInt(sourceNumber(element.value(u"index")).value_or(0), -tickCeiling, tickCeiling);
    entry.n = sourceNumber(element.value(u"numerator"));
    entry.d = sourceNumber(element.value(u"denominator"));
    return entry;
}

SVPParser::Library SVPParser::readLibrary(const QJsonObject &root)
{
    Library library;
    const QJsonValue value = root.value(u"library");
    // Asked of the library as a whole: if one element is not an object, even well-formed groups go
    // to `unreadable`.
    const bool listOfGroups = sourceObjectArray(value).has_value();
    for (const QJsonValue &element : sourceArray(value).value_or(QJsonArray())) {
        const std::optional<QJsonObject> group = sourceObject(element);
        const std::optional<QString> uuid =
            group ? sourceString(group->value(u"uuid")) : std::nullopt;
        if (!uuid)
            continue;
        const std::optional<QJsonArray> notes = sourceObjectArray(group->value(u"notes"));
        if (listOfGroups && notes) {
            // A later group with the same uuid replaces the earlier one.
            library.groups.insert(*uuid, {*notes, *group});
            continue;
        }
        // Not placeable; its note objects are counted so that placing it
        // is reported rather than silently empty.
        int64_t count = 0;
        // Notes written as an object, a number and another object count as 2.
        for (const QJsonValue &note : sourceArray(group->value(u"notes")).value_or(QJsonArray()))
            count += note.isObject() ? 1 : 0;
        library.unreadable.insert(*uuid, count);
    }
    return library;
}

// A non-empty override wins over the plain member: "language" of "japanese" with
// "languageOverride" of "English" gives "english". Lower-casing lets voice() compare with plain
// equality.
QString SVPParser::databaseText(const QString &member, const std::optional<QJsonObject> &database)
{
    if (!database)
        return {};
    const std::optional<QString> override =
        sourceString(database->value(member + QStringLiteral("Override")));
    if (override && !override->isEmpty())
        return override->toLower();
    return sourceString(database->value(member)).value_or(QString()).toLower();
}

SVPParser::Voice SVPParser::voice(const std::optional<QJsonObject> &database,
                                  const std::optional<Voice> &fallback)
{
    const QString language = databaseText(QStringLiteral("language"), database);
    const QString phoneset = databaseText(QStringLiteral("phoneset"), database);
    // A placement that names no language sings with the track's voice,
    // whatever phoneme set it names.
    if (language.isEmpty() && fallback)
        return *fallback;
    // Without a language or a fallback, the voice counts as Japanese and `language` stays empty.
    // "english" with no phoneme set gives japanese = false but romaji = true, so the two flags
    // must be read separately.
    Voice result;
    result.japanese = language.isEmpty() || language == u"japanese";
    result.romaji = phoneset.isEmpty() || phoneset == u"romaji";
    result.language = language;
    return result;
}

bool SVPParser::mixerFlag(const QString &member, const QJsonObject &track)
{
    const std::optional<QJsonObject> mixer = sourceObject(track.value(u"mixer"));
    return mixer && sourceBool(mixer->value(member)).value_or(false);
}

} // namespace orvel
