/*
 * Builds a 480-ticks-per-quarter song from the XML of a VOCALOID project. Size, note count and
 * nesting are checked on the raw bytes, then the tree is built and the header read: resolution,
 * pre-measure and meters. Those fix the head bar, whose start becomes tick 0, so meters, tempos
 * and the PartContext must be computed after it. Each track's parts then go through readPart,
 * which fills findings that turn into notices once the notes are normalised. Mute flags, the tempo
 * map and the signatures are completed last.
 */
#include "import/vsqx/vsqx_parser.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "import/byte_offset.h"
#include "import/import_findings.h"
#include "import/import_limit.h"
#include "import/strict_numbers.h"
#include "import/vocaloid/vocaloid_findings.h"
#include "import/vocaloid/vocaloid_notice_kinds.h"
#include "model/imported_notes.h"
#include "model/sanitized_time_signature.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

using Tree = XmlElementTree;
using Index = Tree::Index;

constexpr int64_t kSongPpq = 480;
// Length used for counting bars back from bar 0, where no meter record can lie.
constexpr int64_t kBarTicks = 1920;
constexpr int64_t kFarBeforeTicks = 15'360; // eight bars of 4/4
// Bounds the bar number taken from the header, and with it the search range in chooseHeadBar.
constexpr int64_t kMaxPreMeasure = 100'000;

QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromLatin1(name));
    return result;
}

// One meter change. The raw numerator and denominator are kept beside the sanitised barLength
// because sanitizedTimeSignature is later given what the file said, while the bar arithmetic needs
// a usable signature at once.
struct MeterRecord {
    int64_t bar = 0;
    std::optional<int64_t> numerator;
    std::optional<int64_t> denominator;
    QString sourceText;
    TimeSignatureEvent barLength; // the sanitised signature the bar length comes from
    // Filled in by parse once the head bar is known, and relative to it, so it can be negative
    // until normalizedRecords runs.
    int64_t tick = 0;
};

// One tempo change relative to the head bar. A value that cannot be used leaves usable false and
// puts the text to show in displayText.
struct TempoRecord {
    int64_t tick = 0;
    double bpm = 0;
    bool usable = false;
    QString displayText;
};

// A track element, or a single part that stands outside any track. In the second case name and
// number stay empty.
struct TrackRecord {
    std::optional<QString> name;
    QList<Index> parts;
    std::optional<int64_t> number;
};

// Quarter notes are 480 ticks, so 6/8 gives 4 * 480 * 6 / 8 = 1440. The floor of 1 keeps bar
// starts rising with the bar number, which the search in chooseHeadBar relies on.
int64_t barTicks(const TimeSignatureEvent &signature)
{
    return std::max<int64_t>(1, 4 * kSongPpq * signature.numerator / signature.denominator);
}

int64_t productOrCeiling(int64_t a, int64_t b)
{
    return checkedMul(a, b).value_or(tickCeiling);
}

// An overflowing sum ends at the limit on the side it was heading for: tickCeiling when b is
// positive, 0 otherwise.
int64_t sumOrLimit(int64_t a, int64_t b)
{
    if (const auto sum = checkedAdd(a, b))
        return *sum;
    return b > 0 ? tickCeiling : 0;
}

// The tick at which bar `bar` starts, walking the sorted records; bars
// before the first record are 1,920 ticks long.
int64_t measureToTick(int64_t bar, const QList<MeterRecord> &records)
{
    // With 3/4 at bar 0 and 4/4 at bar 2, bar 4 starts at 2 * 1440 + 2 * 1920 = 6720. A negative
    // bar meets no record and gives a negative tick: bar -2 is at -3840.
    int64_t tick = 0;
    int64_t length = 4 * kSongPpq;
    int64_t previousBar = 0;
    for (const MeterRecord &record : records) {
        // A record on the requested bar changes the length of that bar, not where it starts, so
        // the walk stops before it.
        if (record.bar >= bar)
            break;
        tick = sumOrLimit(tick, productOrCeiling(record.bar - previousBar, length));
        length = barTicks(record.barLength);
        previousBar = record.bar;
    }
    return sumOrLimit(tick, productOrCeiling(bar - previousBar, length));
}

// Of the records at tick 0 or before, the last one only, moved to tick 0;
// of records sharing a tick, the later one.
template <typename Record> QList<Record> normalizedRecords(const QList<Record> &sorted)
{
    // The input must be sorted by tick, because only neighbours are compared. Ticks are raised to
    // 0 before the comparison, so -960, 0 and 480 leave two records: the second at 0 and the third
    // at 480.
    QList<Record> result;
    for (const Record &record : sorted) {
        Record placed = record;
        if (placed.tick <= 0)
            placed.tick = 0;
        if (!result.isEmpty() && result.last().tick == placed.tick)
            result.last() = placed;
        else
            result.append(placed);
    }
    return result;
}

// The key is a UTF-8 literal with two %@ places, filled with the value in the file and then the
// value used.
QString headerText(const char *key, const QString &source, const QString &used)
{
    return localizedFormat(QString::fromUtf8(key), source, used);
}

void addHeaderNotice(MusicDocument &document, const QString &text)
{
    addImportNotice(document, VocaloidNoticeKinds::vocaloidHeaderReplaced(), std::nullopt,
                    std::nullopt, 0, text, 1, {});
}

// Siblings are searched from last to first, so among repeated sibling elements this picks the one
// written last.
std::optional<Index> firstFound(const Tree &tree, const char *name)
{
    const QList<Index> found = VSQXParser::descendants(tree, Tree::root, QString::fromLatin1(name));
    return found.isEmpty() ? std::nullopt : std::optional<Index>(found.first());
}

// A missing element means 480 without a notice; an unreadable value or one below 1 also gives 480
// but is reported. The result is at least 1, so parse can divide by it.
int64_t readResolution(const Tree &tree, MusicDocument &document)
{
    const std::optional<Index> element = firstFound(tree, "resolution");
    if (!element)
        return kSongPpq;
    const QString text = tree.stringValue(*element);
    const std::optional<double> value = strictDouble(text);
    if (!value || *value < 1) {
        addHeaderNotice(document, headerText("分解能 %@ ⇒ %@", VSQXParser::displayText(text),
                                             QStringLiteral("480")));
        return kSongPpq;
    }
    return clampToInt(std::round(*value), 1, tickCeiling);
}

int64_t readPreMeasure(const Tree &tree, MusicDocument &document)
{
    const std::optional<Index> element = firstFound(tree, "preMeasure");
    if (!element)
        return 0;
    const QString text = tree.stringValue(*element);
    const std::optional<double> value = strictDouble(text);
    if (!value || *value < 0) {
        addHeaderNotice(document, headerText("前置きの小節 %@ ⇒ %@", VSQXParser::displayText(text),
                                             QStringLiteral("0")));
        return 0;
    }
    // Rounding and the upper bound can both change the value, and either is reported: 2.5 becomes
    // 3 and 200000 becomes 100000.
    const int64_t bars = clampToInt(std::round(*value), 0, kMaxPreMeasure);
    if (double(bars) != *value)
        addHeaderNotice(document, headerText("前置きの小節 %@ ⇒ %@", VSQXParser::displayText(text),
                                             QString::number(bars)));
    return bars;
}

// Each field is looked up under the element names of several spellings. A missing, unreadable or
// negative bar position counts as bar 0, and a missing side of the signature counts as 4 for the
// bar length.
QList<MeterRecord> gatherMeters(const Tree &tree)
{
    QList<MeterRecord> records;
    for (const Index element :
         VSQXParser::descendants(tree, Tree::root, QStringLiteral("timeSig"))) {
        MeterRecord record;
        const auto numeratorText =
            VSQXParser::childText(tree, element, names({"nume", "numerator", "nu"}));
        const auto denominatorText =
            VSQXParser::childText(tree, element, names({"denomi", "denominator", "de"}));
        record.numerator = VSQXParser::wholeNumber(numeratorText);
        record.denominator = VSQXParser::wholeNumber(denominatorText);
        record.bar = std::max<int64_t>(
            0,
            VSQXParser::roundedNumber(VSQXParser::childText(tree, element, names({"posMes", "m"})))
                .value_or(0));
        record.sourceText = VSQXParser::meterText(numeratorText, denominatorText);
        record.barLength =
            TimeSignatureEvent{0, record.numerator.value_or(4), record.denominator.value_or(4)}
                .sanitized();
        records.append(record);
    }
    // Stable, so records on the same bar keep their search order. The last of them then sets the
    // length in measureToTick and also survives normalizedRecords, which keeps bar positions and
    // signatures in agreement.
    std::stable_sort(records.begin(), records.end(),
                     [](const MeterRecord &a, const MeterRecord &b) { return a.bar < b.bar; });
    return records;
}

// The bar the song starts at: the pre-measure bar, or an earlier one when
// notes lie before it but no more than eight bars before.
int64_t chooseHeadBar(const Tree &tree, const QList<MeterRecord> &meters, double scale,
                      int64_t preMeasure, int64_t songStart, int64_t farBefore)
{
    // Song ticks counted from bar 0, before any offset is taken off. Unset means that no note
    // qualified.
    std::optional<int64_t> earliest;
    QList<Index> parts = VSQXParser::descendants(tree, Tree::root, QStringLiteral("musicalPart"));
    parts += VSQXParser::descendants(tree, Tree::root, QStringLiteral("vsPart"));
    for (const Index part : parts) {
        const int64_t partStart =
            VSQXParser::roundedNumber(VSQXParser::childText(tree, part, names({"posTick", "t"})))
                .value_or(0);
        for (const Index note : VSQXParser::descendants(tree, part, QStringLiteral("note"))) {
            const std::optional<double> length =
                strictDouble(VSQXParser::childText(tree, note, names({"durTick", "dur"})));
            // Notes without a positive length are dropped by readPart, so they must not pull the
            // start of the song forward.
            if (!length || *length <= 0)
                continue;
            const std::optional<int64_t> position = VSQXParser::roundedNumber(
                VSQXParser::childText(tree, note, names({"posTick", "t"})));
            // Unreadable part and note positions count as 0, as they do in readPart. The two must
            // agree, or the head bar would be chosen for places where the notes do not land.
            const int64_t fileTick = partStart + position.value_or(0);
            const int64_t tick = vocaloidRoundedTick(double(fileTick) * scale);
            if (tick < farBefore)
                continue;
            earliest = earliest ? std::min(*earliest, tick) : tick;
        }
    }
    if (!earliest || *earliest >= songStart)
        return preMeasure;
    // Bars before bar 0 are counted in whole 1920-tick steps, rounded up so that the note falls
    // inside: tick -100 gives bar -1 and -1921 gives bar -2.
    if (*earliest < 0)
        return -((-*earliest + kBarTicks - 1) / kBarTicks);
    // Finds the last bar starting at or before the earliest note. Bar 0 starts at 0, so low
    // qualifies from the outset. With four 4/4 pre-measure bars and a note at 5000, bar 2 (3840)
    // fits and bar 3 (5760) does not, so the answer is 2.
    int64_t low = 0;
    int64_t high = preMeasure;
    while (low < high) {
        // The middle is rounded up because low can be set to it: with low 0 and high 1, rounding
        // down would give 0 again and the loop would not end.
        const int64_t middle = (low + high + 1) / 2;
        if (measureToTick(middle, meters) <= *earliest)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// Separates the playable events from two kinds of finding, so that parse can complete the tempo
// map before turning the findings into notices.
struct TempoReading {
    QList<TempoEvent> events;
    QList<VocaloidTempoFinding> unreadablePositions;
    QList<VocaloidTempoFinding> replaced;
};

TempoReading readTempos(const Tree &tree, double scale, int64_t offset)
{
    TempoReading reading;
    QList<TempoRecord> records;
    for (const Index element : VSQXParser::descendants(tree, Tree::root, QStringLiteral("tempo"))) {
        // An absent position means tick 0, whereas a position that is present but unreadable
        // discards the tempo and records a finding.
        int64_t fileTick = 0;
        if (const auto positionText =
                VSQXParser::childText(tree, element, names({"posTick", "t"}))) {
            const std::optional<int64_t> position = VSQXParser::roundedNumber(positionText);
            if (!position) {
                reading.unreadablePositions.append(
                    {0,
                     AppLanguage::shared().localized(QStringLiteral("（位置が読めません）")),
                     {}});
                continue;
            }
            fileTick = *position;
        }
        const std::optional<QString> valueText =
            VSQXParser::childText(tree, element, names({"bpm", "v"}));
        const std::optional<double> x = strictDouble(valueText);
        TempoRecord record;
        record.tick = vocaloidRoundedTick(double(fileTick) * scale) - offset;
        if (x) {
            // Values from 1000 up are taken as hundredths: 12000 becomes 120. The absolute value
            // makes a negative number scale the same way for its label.
            record.bpm = std::fabs(*x) >= 1000 ? *x / 100 : *x;
            record.usable = *x > 0;
            if (!record.usable)
                record.displayText = VSQXParser::tempoLabel(record.bpm);
        } else {
            record.displayText = VSQXParser::displayText(valueText);
        }
        records.append(record);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const TempoRecord &a, const TempoRecord &b) { return a.tick < b.tick; });
    // Normalising comes before the range check, so tempos superseded at or before tick 0 cause no
    // finding.
    for (const TempoRecord &record : normalizedRecords(records)) {
        // No event is added here, so the preceding tempo carries on over this tick.
        if (!record.usable) {
            reading.replaced.append({record.tick, std::nullopt, record.displayText});
            continue;
        }
        // Holds the tempo within 1 to 1000, so a written 150000 is first 1500 and then 1000, with
        // both values named in the finding.
        const double used = std::isfinite(record.bpm) ? std::clamp(record.bpm, 1.0, 1000.0) : 120.0;
        if (used != record.bpm)
            reading.replaced.append({record.tick,
                                     VSQXParser::tempoLabel(record.bpm) + QStringLiteral(" ⇒ ") +
                                         VSQXParser::tempoLabel(used),
                                     QString()});
        reading.events.append(TempoEvent{record.tick, used});
    }
    return reading;
}

// Maps a track number to its muted and solo flags. The first unit found for a number wins, units
// without a readable number are skipped, and a flag is set only by a value that rounds to 1.
QHash<int64_t, std::pair<bool, bool>> readMixer(const Tree &tree)
{
    QHash<int64_t, std::pair<bool, bool>> mixer;
    for (const Index unit : VSQXParser::descendants(tree, Tree::root, QStringLiteral("vsUnit"))) {
        const auto number = VSQXParser::roundedNumber(
            VSQXParser::childText(tree, unit, names({"tNo", "vsTrackNo"})));
        if (!number || mixer.contains(*number))
            continue;
        const bool muted =
            VSQXParser::roundedNumber(VSQXParser::childText(tree, unit, names({"m", "mute"}))) == 1;
        const bool solo =
            VSQXParser::roundedNumber(VSQXParser::childText(tree, unit, names({"s", "solo"}))) == 1;
        mixer.insert(*number, {muted, solo});
    }
    return mixer;
}

// Collects tracks first, then gives each part outside a track a record of its own, so that its
// notes are still imported. Such a record has no number and therefore no mixer flags.
QList<TrackRecord> trackRecords(const Tree &tree)
{
    QList<TrackRecord> records;
    for (const Index track : VSQXParser::descendants(tree, Tree::root, QStringLiteral("vsTrack"))) {
        TrackRecord record;
        const QString name = VSQXParser::childText(tree, track, names({"name", "trackName"}))
                                 .value_or(QString())
                                 .trimmed();
        if (!name.isEmpty())
            record.name = name;
        record.parts = VSQXParser::descendants(tree, track, QStringLiteral("musicalPart"));
        record.parts += VSQXParser::descendants(tree, track, QStringLiteral("vsPart"));
        record.number = VSQXParser::roundedNumber(
            VSQXParser::childText(tree, track, names({"tNo", "vsTrackNo"})));
        records.append(record);
    }
    QList<Index> parts = VSQXParser::descendants(tree, Tree::root, QStringLiteral("musicalPart"));
    parts += VSQXParser::descendants(tree, Tree::root, QStringLiteral("vsPart"));
    for (const Index part : parts) {
        if (!VSQXParser::isInsideTrack(tree, part))
            records.append(TrackRecord{std::nullopt, {part}, std::nullopt});
    }
    return records;
}

VSQXParser::ParseError error(VSQXParser::ParseError::Kind kind, int64_t count = 0)
{
    return VSQXParser::ParseError{kind, count};
}

} // namespace

// The %d places in these texts are filled by localizedDescription or by whoever formats the key,
// so a changed placeholder needs matching arguments there.
QString VSQXParser::ParseError::key() const
{
    switch (kind) {
    case Kind::unreadableNotes:
        return QStringLiteral("vsqx の中の音符 %d 個は、どれも長さの数が読めないか 0 "
                              "以下でした。VOCALOID で開いて保存し直してから開いてください。");
    case Kind::invalidXML:
        return QStringLiteral("vsqx（XML）を読めませんでした。ファイルが壊れているかもしれません。"
                              "VOCALOID で開いて保存し直すか、元のファイルをもう一度書き出してから"
                              "開いてください。");
    case Kind::noNotes:
        return QStringLiteral(
            "vsqx の中に音符が見つかりませんでした。VOCALOID "
            "で音符の入ったパートがあるかを確かめ、保存し直してから開いてください。");
    case Kind::tooManyNotes:
        return ImportLimit::TooManyNotes::key();
    case Kind::tooManyTracks:
        return ImportLimit::TooManyTracks::key();
    case Kind::tooLarge:
        return QStringLiteral("vsqx が大きすぎるため（%d MB を越えています）、開きませんでした。"
                              "VOCALOID で曲をいくつかに分けて保存し直してから開いてください。");
    }
    return {};
}

QString VSQXParser::ParseError::localizedDescription() const
{
    switch (kind) {
    case Kind::unreadableNotes:
        return localizedFormat(key(), count);
    case Kind::tooManyNotes:
        return localizedFormat(key(), ImportLimit::maxNotes);
    case Kind::tooManyTracks:
        return localizedFormat(key(), ImportLimit::maxTracks);
    case Kind::tooLarge:
        // The limit in bytes divided by 1,048,576 gives the 64 shown in the message.
        return localizedFormat(key(), maxFileSize / 1'048'576);
    default:
        return AppLanguage::shared().localized(key());
    }
}

VSQXParser::Result VSQXParser::parse(const QByteArray &data, const QString &name)
{
    using Kind = ParseError::Kind;
    if (data.size() > maxFileSize)
        return error(Kind::tooLarge);
    // Refuses an oversized file before a tree is built for it. The result is compared as a number
    // of literal note tags.
    if (byteOffset(QStringLiteral("<note>"), data, ImportLimit::maxNotes + 1) >
        ImportLimit::maxNotes)
        return error(Kind::tooManyNotes);
    // Nesting is measured on the bytes, ahead of the tree building, and excessive depth is
    // reported as invalid XML.
    if (xmlElementDepth(data) > xmlDepthLimit)
        return error(Kind::invalidXML);
    // Counting every note element while the tree is built also stops files
    // whose note tags the byte count cannot see (prefixes, spaces). Every
    // track element is a track of the song, empty or not: the track list
    // stops at the first one past the limit, whatever follows it.
    const QString trackElement = QStringLiteral("vsTrack");
    auto parsed = XmlElementTree::parse(data, {{QStringLiteral("note"), ImportLimit::maxNotes},
                                               {trackElement, ImportLimit::maxTracks}});
    if (const auto *failure = std::get_if<XmlElementTree::Failure>(&parsed)) {
        if (failure->kind == XmlElementTree::Failure::Kind::invalidXML)
            return error(Kind::invalidXML);
        return error(failure->element == trackElement ? Kind::tooManyTracks : Kind::tooManyNotes);
    }
    const Tree &tree = std::get<Tree>(parsed);

    MusicDocument document;
    document.ppq = kSongPpq;
    const int64_t resolution = readResolution(tree, document);
    // A resolution of 960 gives 0.5, so file tick 960 becomes song tick 480.
    const double scale = double(kSongPpq) / double(resolution);
    const int64_t preMeasure = readPreMeasure(tree, document);

    QList<MeterRecord> meters = gatherMeters(tree);
    const int64_t songStart = measureToTick(preMeasure, meters);
    const int64_t farBefore = songStart - kFarBeforeTicks;
    const int64_t headBar = chooseHeadBar(tree, meters, scale, preMeasure, songStart, farBefore);
    const int64_t offset = measureToTick(headBar, meters);

    // The head bar moves to tick 0. Meters before it get negative ticks, and normalizedRecords
    // keeps the last of them at 0, so the signature in force there is not lost.
    for (MeterRecord &record : meters)
        record.tick = measureToTick(record.bar, meters) - offset;
    QList<TimeSignatureEvent> signatures;
    for (const MeterRecord &record : normalizedRecords(meters))
        signatures.append(sanitizedTimeSignature(document, record.tick, record.numerator,
                                                 record.denominator, record.sourceText));

    TempoReading tempos = readTempos(tree, scale, offset);
    const QHash<int64_t, std::pair<bool, bool>> mixer = readMixer(tree);
    // Filled by position, and five of the fields share one type: a swapped pair would compile, so
    // the order must follow the declaration of PartContext.
    const PartContext context{scale, offset, farBefore, songStart, headBar, preMeasure};

    QList<MusicTrack> tracks;
    QList<std::pair<bool, bool>> flags;
    // Runs across all tracks, since the note limit applies to the song and not to a single track.
    int64_t noteTotal = 0;
    int64_t droppedTotal = 0;
    const QList<TrackRecord> records = trackRecords(tree);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TrackRecord &record = records[i];
        ImportFindings findings;
        VocaloidFindings vocaloid;
        QList<NoteEvent> notes;
        for (const Index part : record.parts) {
            const QList<NoteEvent> partNotes = readPart(tree, part, context, findings, vocaloid);
            notes += partNotes;
            noteTotal += partNotes.size();
            if (noteTotal > ImportLimit::maxNotes)
                return error(Kind::tooManyNotes);
        }
        droppedTotal += vocaloid.droppedNotes.size();
        // No track is created, so the notices about dropped or skipped notes are added without a
        // track index.
        if (notes.isEmpty()) {
            vocaloid.appendNotices(document, std::nullopt, {});
            continue;
        }
        MusicTrack track;
        // The number comes from the record's place in the list, so skipped empty tracks still
        // count towards it.
        track.name = record.name.value_or(QStringLiteral("Track ") + QString::number(i + 1));
        track.notes =
            vocaloid.applyBreaths(normalizeImportedNotes(notes, ImportedNoteSource::vsqx));
        // Equals the index this track gets when appended below. Flags are appended in the same
        // pass, so both lists stay aligned for the mute step.
        const qsizetype trackIndex = tracks.size();
        findings.appendNotices(document, trackIndex, track.notes.toList());
        vocaloid.appendNotices(document, trackIndex, track.notes.toList());
        flags.append(record.number ? mixer.value(*record.number, {false, false})
                                   : std::pair<bool, bool>{false, false});
        tracks.append(track);
    }
    // Dropped notes tell the two errors apart: there were notes with unusable lengths, or there
    // was nothing to drop.
    if (tracks.isEmpty())
        return droppedTotal == 0 ? error(Kind::noNotes)
                                 : error(Kind::unreadableNotes, droppedTotal);

    // Solo reaches the song solely through this call, which sees the flag pairs of all kept tracks
    // together; isSolo itself is cleared below.
    const QList<bool> muted = importedMuteFlags(flags);
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        tracks[i].isMuted = muted.value(i);
        tracks[i].isSolo = false;
    }
    document.tracks = tracks;

    // The map has to start at tick 0. If the first tempo is 90 at tick 1920, a copy of 90 is
    // placed at 0; with no usable tempo, 120 is used.
    if (tempos.events.isEmpty())
        tempos.events.append(TempoEvent{0, 120.0});
    else if (tempos.events.first().tick != 0)
        tempos.events.prepend(TempoEvent{0, tempos.events.first().bpm});
    document.tempoMap = tempos.events;
    appendTempoReplacedNotices(tempos.unreadablePositions + tempos.replaced, document);

    if (!signatures.isEmpty()) {
        // A 4/4 start matches the 1920-tick bars that measureToTick assumes before the first
        // record.
        if (signatures.first().tick != 0)
            signatures.prepend(TimeSignatureEvent{0, 4, 4});
        document.timeSignatures = signatures;
    }
    document.title = name;
    return document;
}

} // namespace orvel
