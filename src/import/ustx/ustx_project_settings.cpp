/*
 * Reads the project-wide values from the node tree and replaces what cannot be used, recording a
 * notice on the song at the tick concerned. Tempos and time signatures each take two steps: the
 * listed entries are read, sorted and placed first, then a second call extends them back to tick 0
 * or, when the list is empty, falls back to the fields at the root. Positions are scaled from
 * source ticks to song ticks on the way, so the resolution has to be known beforehand. Nothing is
 * kept between calls.
 */
#include "import/ustx/ustx_project_settings.h"

#include "base/checked_arithmetic.h"
#include "import/import_text.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source_value_text.h"
#include "model/music_document.h"
#include "model/sanitized_time_signature.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <algorithm>

namespace orvel {

namespace {

constexpr int64_t kDefaultResolution = 480;

void addSongPlace(MusicDocument &song, const ImportNoticeKind &kind, int64_t tick,
                  const QString &text)
{
    addImportNotice(song, kind, std::nullopt, std::nullopt, tick, text, 1, {});
}

// The bar length in source ticks of a signature; never 0, never overflowing.
int64_t barLength(int64_t resolution, const TimeSignatureEvent &signature)
{
    // At 480 ticks per quarter, 6/8 gives 4 * 480 * 6 / 8 = 1440. If a product overflows, the tick
    // ceiling stands in for it.
    const std::optional<int64_t> quarterTicks = checkedMul(4, resolution);
    const std::optional<int64_t> product =
        quarterTicks ? checkedMul(*quarterTicks, signature.numerator) : std::nullopt;
    const int64_t length =
        product ? *product / signature.denominator : tickCeiling / signature.denominator;
    // Integer division can reach 0: at resolution 1, a 1/8 bar is 4 / 8 = 0 and is raised to 1, so
    // that later bars still move forward.
    return std::max<int64_t>(length, 1);
}

} // namespace

int64_t USTXProjectSettings::resolution(MusicDocument &song, const USTXNode &root)
{
    // The text is read apart from the number to tell a missing or blank value, replaced silently,
    // from an unreadable one, which is reported with its source text.
    const std::optional<QString> text = root.stringForKey(QStringLiteral("resolution"));
    if (!text || trimmedOfSpaces(*text).isEmpty())
        return kDefaultResolution;
    const std::optional<int64_t> value = root.intForKey(QStringLiteral("resolution"));
    if (value && *value >= 1)
        return *value;
    addSongPlace(song, SharedImportNoticeKinds::ustxResolutionInvalid(), 0,
                 QStringLiteral("resolution: ") + shortenedText(*text));
    return kDefaultResolution;
}

QList<USTXProjectSettings::TempoEntry> USTXProjectSettings::readTempos(const QList<USTXNode> &items)
{
    QList<TempoEntry> out;
    out.reserve(items.size());
    // A position that cannot be read counts as 0. The tempo stays text here so that listedTempos
    // can quote it in a notice.
    for (const USTXNode &item : items)
        out.append({item.intForKey(QStringLiteral("position")).value_or(0),
                    item.stringForKey(QStringLiteral("bpm"))});
    return out;
}

QList<USTXProjectSettings::TimeSignatureEntry>
USTXProjectSettings::readTimeSignatures(const QList<USTXNode> &items)
{
    QList<TimeSignatureEntry> out;
    out.reserve(items.size());
    for (const USTXNode &item : items) {
        const MeterField numerator = meterField(item, QStringLiteral("beat_per_bar"));
        const MeterField denominator = meterField(item, QStringLiteral("beat_unit"));
        const int64_t bar = item.intForKey(QStringLiteral("bar_position")).value_or(0);
        // Negative bars are raised to 0; listedTimeSignatures relies on this when it subtracts one
        // bar from the next.
        out.append({std::max<int64_t>(bar, 0), numerator.value, numerator.text, denominator.value,
                    denominator.text});
    }
    return out;
}

USTXProjectSettings::MeterField USTXProjectSettings::meterField(const USTXNode &node,
                                                                const QString &key)
{
    const std::optional<USTXNode> value = node.child(key);
    // A map or list under the key is treated like a missing field. Text that is no whole number
    // keeps its wording beside an empty value, so the caller can still show what was written.
    if (value && value->kind() == USTXNode::Kind::scalar) {
        const QString text = trimmedOfSpaces(value->text());
        if (!text.isEmpty())
            return {node.intForKey(key), text};
    }
    return {4, QStringLiteral("4")};
}

int64_t USTXProjectSettings::noteCount(const QList<USTXNode> &voiceParts)
{
    int64_t count = 0;
    for (const USTXNode &part : voiceParts) {
        if (const std::optional<USTXNode> notes = part.child(QStringLiteral("notes")))
            count += notes->items().size();
    }
    return count;
}

bool USTXProjectSettings::trackFlag(int64_t trackNumber, const QString &key,
                                    const QList<USTXNode> &tracks)
{
    // Track numbers come from the parts and may lie past the end of the track list, so the range
    // is checked before indexing.
    if (trackNumber < 0 || trackNumber >= tracks.size())
        return false;
    // Case is ignored, so "True" counts as well; other words, such as "yes", mean false.
    return tracks[trackNumber].stringForKey(key).value_or(QString()).toLower() == u"true";
}

USTXExpressionDefaults USTXProjectSettings::expressionDefaults(const USTXNode &root)
{
    USTXExpressionDefaults defaults{
        {QStringLiteral("vel"), 100.0},
        {QStringLiteral("vol"), 100.0},
        {QStringLiteral("atk"), 100.0},
        {QStringLiteral("voic"), 100.0},
    };
    // Only a block map counts; an inline map here is not how projects are
    // written and is left alone.
    const std::optional<USTXNode> expressions = root.child(QStringLiteral("expressions"));
    if (!expressions || expressions->kind() != USTXNode::Kind::map)
        return defaults;
    const USTXNode::Map entries = expressions->entries();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // An entry without a readable default leaves the built-in one in place. A project that
        // gives "vol" a default of 80 replaces the 100 above.
        if (const std::optional<double> value = it->doubleForKey(QStringLiteral("default_value")))
            defaults.insert(it.key(), *value);
    }
    return defaults;
}

QList<TempoEvent> USTXProjectSettings::listedTempos(MusicDocument &song,
                                                    const QList<USTXNode> &items, double scale)
{
    QList<TempoEntry> entries = readTempos(items);
    // The sort is stable so that entries at the same position stay in file order, which lets the
    // later one win below.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.position < b.position; });
    QList<TempoEvent> tempos;
    for (const TempoEntry &entry : std::as_const(entries)) {
        const int64_t tick = USTXNoteReader::ticks(entry.position, scale);
        const QString place =
            QStringLiteral("bpm: ") + shortenedText(entry.bpm.value_or(QString()));
        const std::optional<double> value = parseImportedNumber(entry.bpm);
        double bpm = 0;
        if (!value || *value <= 0) {
            // With no earlier tempo to hold on to, 120 is entered at this tick. Later on the entry
            // is only reported, and no event is added.
            if (tempos.isEmpty()) {
                addSongPlace(song, SharedImportNoticeKinds::utauTempoReplaced(), tick,
                             place + placeValueJoiner() + QStringLiteral("120"));
                bpm = 120;
            } else {
                // An unreadable change keeps the tempo already in force.
                addSongPlace(song, SharedImportNoticeKinds::utauTempoReplaced(), tick,
                             place + placeValueJoiner() + compactNumberText(tempos.last().bpm));
                continue;
            }
        } else {
            // Tempos are held to 1...1000: 0.5 becomes 1 and 1200 becomes 1000, both reported. A
            // value already in range passes without a notice.
            bpm = std::clamp(*value, 1.0, 1000.0);
            if (bpm != *value)
                addSongPlace(song, SharedImportNoticeKinds::utauTempoReplaced(), tick,
                             place + placeValueJoiner() + compactNumberText(bpm));
        }
        // Different source positions can round to one tick: at scale 0.5, positions 1 and 2 both
        // land on tick 1. The later tempo then overwrites the earlier, keeping one event per tick.
        if (!tempos.isEmpty() && tempos.last().tick == tick)
            tempos.last().bpm = bpm;
        else
            tempos.append({tick, bpm});
    }
    return tempos;
}

QList<TempoEvent> USTXProjectSettings::tempoMap(MusicDocument &song, const USTXNode &root,
                                                QList<TempoEvent> listed)
{
    if (!listed.isEmpty()) {
        std::stable_sort(listed.begin(), listed.end(),
                         [](const auto &a, const auto &b) { return a.tick < b.tick; });
        // The map has to start at tick 0, so a first tempo of 140 at tick 960 also applies from
        // the beginning.
        if (listed.first().tick != 0)
            listed.prepend({0, listed.first().bpm});
        return listed;
    }
    const std::optional<QString> text = root.stringForKey(QStringLiteral("bpm"));
    // A missing or blank tempo is an ordinary case and gives 120 without a notice.
    if (!text || trimmedOfSpaces(*text).isEmpty())
        return {{0, 120.0}};
    const std::optional<double> value = parseImportedNumber(trimmedOfSpaces(*text));
    const double bpm = value && *value > 0 ? std::clamp(*value, 1.0, 1000.0) : 120.0;
    // Reports unreadable text and values that had to change: 0 becomes 120 and 2000 becomes 1000.
    if (!value || bpm != *value)
        addSongPlace(song, SharedImportNoticeKinds::utauTempoReplaced(), 0,
                     QStringLiteral("bpm: ") + shortenedText(*text) + placeValueJoiner() +
                         compactNumberText(bpm));
    return {{0, bpm}};
}

QList<TimeSignatureEvent> USTXProjectSettings::listedTimeSignatures(MusicDocument &song,
                                                                    const QList<USTXNode> &items,
                                                                    int64_t resolution,
                                                                    double scale)
{
    // Signatures are placed by bar number, so each tick depends on the lengths of all bars before
    // it and the entries must be walked in bar order. At resolution 480, with 4/4 at bar 0, 3/4 at
    // bar 4 and another at bar 6, the source ticks are 0, 4 * 1920 = 7680 and 7680 + 2 * 1440 =
    // 10560.
    QList<TimeSignatureEntry> entries = readTimeSignatures(items);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.bar < b.bar; });
    QList<TimeSignatureEvent> signatures;
    int64_t sourceTick = 0;
    int64_t previousBar = 0;
    // 4/4 until the first signature.
    int64_t length = checkedMul(4, resolution).value_or(tickCeiling);
    for (const TimeSignatureEntry &entry : std::as_const(entries)) {
        // Bars are sorted and never negative, so the difference cannot overflow.
        const int64_t step = checkedMul(entry.bar - previousBar, length).value_or(tickCeiling);
        sourceTick = checkedAdd(sourceTick, step).value_or(step > 0 ? tickCeiling : 0);
        // The running sum stays in source ticks and is scaled afresh for each entry, so rounding
        // errors do not add up.
        const int64_t tick = USTXNoteReader::ticks(sourceTick, scale);
        const TimeSignatureEvent signature =
            sanitizedTimeSignature(song, tick, entry.numerator, entry.denominator,
                                   entry.numeratorText + u'/' + entry.denominatorText);
        signatures.append(signature);
        // Measured from the sanitized signature, not the source numbers, so that the following
        // bars match the meter the song really holds.
        length = barLength(resolution, signature);
        previousBar = entry.bar;
    }
    return signatures;
}

QList<TimeSignatureEvent> USTXProjectSettings::timeSignatures(MusicDocument &song,
                                                              const USTXNode &root,
                                                              QList<TimeSignatureEvent> listed)
{
    if (!listed.isEmpty()) {
        std::stable_sort(listed.begin(), listed.end(),
                         [](const auto &a, const auto &b) { return a.tick < b.tick; });
        // As with tempos, the first listed signature is extended back to tick 0 so that the song
        // starts with one.
        if (listed.first().tick != 0)
            listed.prepend(
                TimeSignatureEvent{0, listed.first().numerator, listed.first().denominator}
                    .sanitized());
        return listed;
    }
    // Missing or blank root fields come back as 4, so a project without any signature gets 4/4.
    const MeterField numerator = meterField(root, QStringLiteral("beat_per_bar"));
    const MeterField denominator = meterField(root, QStringLiteral("beat_unit"));
    return {sanitizedTimeSignature(song, 0, numerator.value, denominator.value,
                                   numerator.text + u'/' + denominator.text)};
}

} // namespace orvel
