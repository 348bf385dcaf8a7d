/*
 * Builds a song from the JSON of a VOCALOID5/6 project. The time signatures are read first,
 * because the length of a bar decides how far the song must move right to hold notes that start
 * before tick 0. That one shift is then applied to signatures, tempos and notes alike, so they
 * stay aligned. Each track collects its findings part by part through readPart, and they become
 * notices once its final note list is known. Tempo and signature maps are completed at tick 0
 * last, and a file that yields no track ends in an error.
 */
#include "import/vpr/vpr_parser.h"

#include "base/app_language.h"
#include "import/import_findings.h"
#include "import/import_limit.h"
#include "import/vocaloid/vocaloid_findings.h"
#include "import/vocaloid/vocaloid_notice_kinds.h"
#include "import/vsqx/vsqx_parser.h"
#include "model/imported_notes.h"
#include "model/json_nesting.h"
#include "model/sanitized_time_signature.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Notes starting more than this before tick 0 are left out, which also bounds the lead-in: 15360 /
// 1920 is eight 4/4 bars. The part reader has its own constant of the same value. The two must
// change together, or the shift would be sized for other notes than those kept.
constexpr int64_t kFarBeforeTicks = 15'360;
// Length of a 4/4 bar at the 480 ticks per quarter note that parse() sets.
constexpr int64_t kBarTicks = 1920;

// One time signature as written, placed by bar number. The tick stays 0 until placeMeters works it
// out from the bars before it.
struct MeterEntry {
    int64_t bar = 0;
    std::optional<int64_t> numerator;
    std::optional<int64_t> denominator;
    QString sourceText;
    int64_t tick = 0;

    // Ticks in one bar of this signature, with 4 standing in for an unreadable half: 3/4 gives
    // 1920 * 3 / 4 = 1440. The result is at least 1 because leadInShift divides by it.
    int64_t barLength() const
    {
        const TimeSignatureEvent usable =
            TimeSignatureEvent{0, numerator.value_or(4), denominator.value_or(4)}.sanitized();
        return std::max<int64_t>(1, kBarTicks * usable.numerator / usable.denominator);
    }
};

// One tempo event before it is judged. The text is filled only for an unusable entry, where it is
// what the finding shows as the source value.
struct TempoEntry {
    int64_t tick = 0;
    double bpm = 0;
    bool usable = false;
    QString text;
};

// A missing member or one that is not an array gives an empty list, and elements of other types
// are passed over, so callers can loop without checking first.
QJsonArray objectsOf(const QJsonValue &value)
{
    QJsonArray objects;
    for (const QJsonValue &element : value.toArray()) {
        if (element.isObject())
            objects.append(element);
    }
    return objects;
}

// Anything not finite or not above 0 becomes 120; the rest is held within 1 to 1000 BPM.
double clampedTempo(double bpm)
{
    if (!std::isfinite(bpm) || bpm <= 0)
        return 120.0;
    return std::clamp(bpm, 1.0, 1000.0);
}

QList<MeterEntry> meterEntries(const QJsonObject &master)
{
    QList<MeterEntry> entries;
    const QJsonObject timeSig = master.value(QLatin1String("timeSig")).toObject();
    for (const QJsonValue &value : objectsOf(timeSig.value(QLatin1String("events")))) {
        const QJsonObject event = value.toObject();
        MeterEntry entry;
        // A missing, unreadable or negative bar counts as bar 0.
        entry.bar = std::max<int64_t>(
            0, VSQXParser::roundedNumber(event.value(QLatin1String("bar"))).value_or(0));
        const QJsonValue numerator = event.value(QLatin1String("numer"));
        const QJsonValue denominator = event.value(QLatin1String("denom"));
        entry.numerator = VSQXParser::wholeNumber(numerator);
        entry.denominator = VSQXParser::wholeNumber(denominator);
        entry.sourceText =
            VSQXParser::text(numerator) + QLatin1Char('/') + VSQXParser::text(denominator);
        entries.append(entry);
    }
    // The sort must be stable: entries of the same bar keep their file order, on which the rule in
    // placeMeters that the last one written holds depends.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MeterEntry &a, const MeterEntry &b) { return a.bar < b.bar; });
    return entries;
}

// Whole bars that move every note so that none kept starts before tick 0.
int64_t leadInShift(const QJsonArray &tracks, const QList<MeterEntry> &meters)
{
    // Start of the earliest note that counts, before any shift. Notes without a positive length or
    // too far before the song are passed over, since readPart drops them too and they must not
    // lengthen the lead-in.
    std::optional<int64_t> earliest;
    for (const QJsonValue &track : tracks) {
        for (const QJsonValue &partValue :
             objectsOf(track.toObject().value(QLatin1String("parts")))) {
            const QJsonObject part = partValue.toObject();
            const int64_t partStart =
                VSQXParser::roundedNumber(part.value(QLatin1String("pos"))).value_or(0);
            for (const QJsonValue &noteValue : objectsOf(part.value(QLatin1String("notes")))) {
                const QJsonObject note = noteValue.toObject();
                const std::optional<double> duration =
                    VSQXParser::number(note.value(QLatin1String("duration")));
                if (!duration || *duration <= 0)
                    continue;
                const int64_t start =
                    partStart +
                    VSQXParser::roundedNumber(note.value(QLatin1String("pos"))).value_or(0);
                if (start < -kFarBeforeTicks)
                    continue;
                earliest = earliest ? std::min(*earliest, start) : start;
            }
        }
    }
    if (!earliest || *earliest >= 0)
        return 0;
    const int64_t bar = meters.isEmpty() ? kBarTicks : meters.first().barLength();
    // Rounds up to whole bars so that bar lines keep their place relative to the notes. With 4/4,
    // a start of -500 gives (500 + 1919) / 1920 = 1 bar, or 1920 ticks; -1920 also gives one bar,
    // and -2000 gives two.
    return (-*earliest + bar - 1) / bar * bar;
}

QList<TimeSignatureEvent> placeMeters(QList<MeterEntry> entries, int64_t shift,
                                      MusicDocument &document)
{
    // Walks the entries in bar order, adding the bars since the previous one at the previous
    // length. 4/4 at bar 0, 3/4 at bar 2 and 4/4 at bar 4 land at 0, 2 * 1920 = 3840 and 3840 + 2
    // * 1440 = 6720. Bars before the first entry count as 4/4.
    int64_t accumulated = 0;
    int64_t previousBar = 0;
    int64_t previousLength = kBarTicks;
    for (MeterEntry &entry : entries) {
        accumulated = std::min<int64_t>(accumulated + (entry.bar - previousBar) * previousLength,
                                        tickCeiling);
        previousLength = entry.barLength();
        previousBar = entry.bar;
        // A signature at the very start stays at 0 instead of moving with the shift, so it also
        // covers the lead-in bars.
        entry.tick =
            accumulated == 0 ? 0 : std::clamp<int64_t>(accumulated + shift, 0, tickCeiling);
    }
    // Several signatures at one tick: the last one written holds, as in the
    // other importers.
    QList<MeterEntry> kept;
    for (const MeterEntry &entry : entries) {
        if (!kept.isEmpty() && kept.last().tick == entry.tick)
            kept.last() = entry;
        else
            kept.append(entry);
    }
    // Only the surviving entries are sanitized against the document; one replaced at the same tick
    // never reaches it.
    QList<TimeSignatureEvent> signatures;
    for (const MeterEntry &entry : kept)
        signatures.append(sanitizedTimeSignature(document, entry.tick, entry.numerator,
                                                 entry.denominator, entry.sourceText));
    return signatures;
}

// Reads the tempo events in tick order and adds a finding for each one that is skipped or changed.
// The result can be empty or start after tick 0; parse() completes it.
QList<TempoEvent> readTempos(const QJsonObject &master, int64_t shift,
                             QList<VocaloidTempoFinding> &findings)
{
    QList<TempoEntry> entries;
    const QJsonObject tempo = master.value(QLatin1String("tempo")).toObject();
    for (const QJsonValue &value : objectsOf(tempo.value(QLatin1String("events")))) {
        const QJsonObject event = value.toObject();
        const QJsonValue positionValue = event.value(QLatin1String("pos"));
        const QJsonValue tempoValue = event.value(QLatin1String("value"));
        int64_t position = 0;
        // A missing position means the start of the song. One that is present but unreadable drops
        // the event, because there is no place to put it.
        if (!positionValue.isUndefined()) {
            const std::optional<int64_t> read = VSQXParser::roundedNumber(positionValue);
            if (!read) {
                findings.append(
                    {0, AppLanguage::shared().localized(QStringLiteral("（位置が読めません）")),
                     VSQXParser::displayText(tempoValue)});
                continue;
            }
            position = *read;
        }
        TempoEntry entry;
        // As with signatures, an event at 0 stays there to cover the lead-in, and the others move
        // with the notes.
        entry.tick = position == 0 ? 0 : std::clamp<int64_t>(position + shift, 0, tickCeiling);
        if (const std::optional<double> read = VSQXParser::number(tempoValue)) {
            // The file holds hundredths of a BPM, so 12050 is 120.5.
            entry.bpm = *read / 100.0;
            entry.usable = *read > 0;
            if (!entry.usable)
                entry.text = VSQXParser::tempoLabel(entry.bpm);
        } else {
            entry.text = VSQXParser::displayText(tempoValue);
        }
        entries.append(entry);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TempoEntry &a, const TempoEntry &b) { return a.tick < b.tick; });
    QList<TempoEvent> changes;
    for (const TempoEntry &entry : entries) {
        if (!entry.usable) {
            findings.append({entry.tick, std::nullopt, entry.text});
            continue;
        }
        const double used = clampedTempo(entry.bpm);
        // Reports a tempo outside the accepted range with both values: 200000 reads as 2000 BPM
        // and is used as 1000.
        if (used != entry.bpm)
            findings.append({entry.tick,
                             VSQXParser::tempoLabel(entry.bpm) + QStringLiteral(" ⇒ ") +
                                 VSQXParser::tempoLabel(used),
                             QString()});
        changes.append(TempoEvent{entry.tick, used});
    }
    return changes;
}

// Handles the project-wide tempo that can override the event list. With no usable events it
// becomes the song's tempo. Otherwise the events stay as they are, and if one of them differs a
// notice offers to set the single tempo instead.
void applyGlobalTempo(const QJsonObject &master, QList<TempoEvent> &changes,
                      MusicDocument &document)
{
    const QJsonObject global =
        master.value(QLatin1String("tempo")).toObject().value(QLatin1String("global")).toObject();
    const QJsonValue value = global.value(QLatin1String("value"));
    // The switch must be a JSON true; a number 1 does not turn it on.
    if (global.value(QLatin1String("isEnabled")) != QJsonValue(true) || !value.isDouble() ||
        !(value.toDouble() > 0))
        return;
    const double whole = clampedTempo(value.toDouble() / 100.0);
    if (changes.isEmpty()) {
        changes.append(TempoEvent{0, whole});
        return;
    }
    const bool differs = std::any_of(changes.begin(), changes.end(),
                                     [&](const TempoEvent &change) { return change.bpm != whole; });
    if (differs)
        addImportNotice(document, VocaloidNoticeKinds::vocaloidGlobalTempo(), std::nullopt,
                        std::nullopt, 0, VSQXParser::tempoLabel(whole), 1,
                        {{SuggestionAction::setTempos(0, tickCeiling, {TempoPoint{0, whole}})},
                         {SuggestionAction::keepAsIs()}});
}

} // namespace

// Gives the Japanese source text, which doubles as the lookup key for translation. Two kinds hold
// a number placeholder that localizedDescription fills, so a new text with a placeholder needs its
// own case there.
QString VPRParser::ParseError::key() const
{
    switch (kind) {
    case Kind::unreadableNotes:
        return QStringLiteral("vpr の中の音符 %d 個は、どれも長さの数が読めないか 0 "
                              "以下でした。VOCALOID で開いて保存し直してから開いてください。");
    case Kind::notZipOrMissing:
        return QStringLiteral("vpr の中に Project/sequence.json が見つかりません。VOCALOID5・6 "
                              "で保存した vpr かを確かめ、VOCALOID "
                              "で開いて保存し直してから開いてください。");
    case Kind::invalidJSON:
        return QStringLiteral("vpr の中の JSON "
                              "を読めませんでした。ファイルが壊れているかもしれません。VOCALOID "
                              "で開いて保存し直してから開いてください。");
    case Kind::noNotes:
        return QStringLiteral(
            "vpr の中に音符が見つかりませんでした。VOCALOID "
            "で音符の入ったパートがあるかを確かめ、保存し直してから開いてください。");
    case Kind::tooManyNotes:
        return ImportLimit::TooManyNotes::key();
    }
    return {};
}

QString VPRParser::ParseError::localizedDescription() const
{
    switch (kind) {
    case Kind::unreadableNotes:
        return localizedFormat(key(), count);
    case Kind::tooManyNotes:
        return localizedFormat(key(), ImportLimit::maxNotes);
    default:
        return AppLanguage::shared().localized(key());
    }
}

VPRParser::Result VPRParser::parse(const QByteArray &data, const QString &name)
{
    using Kind = ParseError::Kind;
    // Nesting depth is measured on the raw bytes, before the JSON parser gets to work on them.
    if (jsonNestingDepth(data) > jsonNestingLimit)
        return ParseError{Kind::invalidJSON};
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return ParseError{Kind::invalidJSON};
    const QJsonObject root = json.object();
    const QJsonObject master = root.value(QLatin1String("masterTrack")).toObject();
    const QJsonArray trackArray = root.value(QLatin1String("tracks")).toArray();

    MusicDocument document;
    document.ppq = 480;
    // The order matters: the shift needs the bar length from the meters, and everything placed
    // after this needs the shift.
    const QList<MeterEntry> meters = meterEntries(master);
    const int64_t shift = leadInShift(trackArray, meters);
    QList<TimeSignatureEvent> signatures = placeMeters(meters, shift, document);
    QList<VocaloidTempoFinding> tempoFindings;
    QList<TempoEvent> tempos = readTempos(master, shift, tempoFindings);

    QList<MusicTrack> tracks;
    QList<std::pair<bool, bool>> flags;
    int64_t noteTotal = 0;
    int64_t droppedTotal = 0;
    // The counter is shared through a pointer, so the note limit applies to the whole file and not
    // to each part or track.
    const PartContext context{shift, &noteTotal};
    for (qsizetype i = 0; i < trackArray.size(); ++i) {
        const QJsonObject source = trackArray[i].toObject();
        const QJsonValue partsValue = source.value(QLatin1String("parts"));
        const QJsonArray parts = partsValue.toArray();
        // A track whose parts are missing or not all objects is passed over whole. It takes no
        // place in the track list, so later track indexes close up.
        if (source.isEmpty() || !partsValue.isArray() ||
            !std::all_of(parts.begin(), parts.end(),
                         [](const QJsonValue &v) { return v.isObject(); }))
            continue;
        ImportFindings findings;
        VocaloidFindings vocaloid;
        QList<NoteEvent> notes;
        for (const QJsonValue &part : parts) {
            if (!readPart(part.toObject(), context, notes, findings, vocaloid))
                return ParseError{Kind::tooManyNotes};
        }
        // Counted even for a track that ends up empty, because the total decides below which error
        // a file without tracks gets.
        droppedTotal += vocaloid.droppedNotes.size();
        if (notes.isEmpty()) {
            // No track is created here, so its notices are added without a track index or notes.
            vocaloid.appendNotices(document, std::nullopt, {});
            continue;
        }
        MusicTrack track;
        const QString trackName = source.value(QLatin1String("name")).toString().trimmed();
        // The fallback name uses the position in the file, not in the song: the third source track
        // is "Track 3" even when the second was passed over.
        track.name =
            trackName.isEmpty() ? QStringLiteral("Track ") + QString::number(i + 1) : trackName;
        // Breaths are applied once all parts are read and normalized, and the notices below are
        // built from this final list rather than from the notes as read.
        track.notes = vocaloid.applyBreaths(normalizeImportedNotes(notes, ImportedNoteSource::vpr));
        const qsizetype trackIndex = tracks.size();
        findings.appendNotices(document, trackIndex, track.notes.toList());
        vocaloid.appendNotices(document, trackIndex, track.notes.toList());
        // One mute and solo pair for each kept track, in the same order as the track list, since
        // the results are matched by index below.
        flags.append({source.value(QLatin1String("isMuted")).toBool(false),
                      source.value(QLatin1String("isSoloMode")).toBool(false)});
        tracks.append(track);
    }
    if (tracks.isEmpty())
        return droppedTotal > 0 ? ParseError{Kind::unreadableNotes, droppedTotal}
                                : ParseError{Kind::noNotes};

    // Mute and solo are worked out together over all tracks. The outcome is stored as mute alone,
    // and no track stays soloed.
    const QList<bool> muted = importedMuteFlags(flags);
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        tracks[i].isMuted = muted.value(i);
        tracks[i].isSolo = false;
    }
    document.tracks = tracks;

    // Must run before the 120 BPM fallback, because it takes over the tempo only when the list is
    // still empty.
    applyGlobalTempo(master, tempos, document);
    if (tempos.isEmpty())
        tempos.append(TempoEvent{0, 120.0});
    else if (tempos.first().tick != 0)
        tempos.prepend(TempoEvent{0, tempos.first().bpm});
    document.tempoMap = tempos;
    appendTempoReplacedNotices(tempoFindings, document);

    if (!signatures.isEmpty()) {
        std::stable_sort(signatures.begin(), signatures.end(),
                         [](const TimeSignatureEvent &a, const TimeSignatureEvent &b) {
                             return a.tick < b.tick;
                         });
        // Before the first signature 4/4 holds, the same assumption placeMeters used to work out
        // that signature's tick.
        if (signatures.first().tick != 0)
            signatures.prepend(TimeSignatureEvent{0, 4, 4});
        document.timeSignatures = signatures;
    }
    const QJsonValue title = root.value(QLatin1String("title"));
    document.title = title.isString() && !title.toString().isEmpty() ? title.toString() : name;
    return document;
}

} // namespace orvel
