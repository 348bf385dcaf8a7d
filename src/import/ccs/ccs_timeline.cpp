/*
 * Turns CeVIO clocks into song ticks and fills a song's tempos and time signatures. The
 * constructor gathers tempo and metre entries in clocks, then measures the first bar; if no song
 * has a note in it, m_offset takes that bar off the positions. ticks() applies the offset to notes
 * and entries alike, so they stay aligned. apply() writes the entries into the document and
 * reports the tempos that were changed or skipped.
 */
#include "import/ccs/ccs_timeline.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "import/ccs/cevio_notice_kinds.h"
#include "import/ccs/cevio_values.h"
#include "import/source_value_text.h"
#include "import/strict_numbers.h"
#include "model/music_document.h"
#include "model/sanitized_time_signature.h"
#include "model/song_import_notices.h"

#include <algorithm>

namespace orvel {

namespace {

QString notUsed()
{
    return placeValueJoiner() + AppLanguage::shared().localized(QStringLiteral("使いません"));
}

// Stable, so entries that share a clock stay in document order.
template <typename Entry> void sortByClock(QList<Entry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.clock < b.clock; });
}

} // namespace

CCSTimeline::CCSTimeline(const CCSElementTree &tree, const QList<Index> &songs)
{
    readTempos(tree, songs);
    readMeters(tree, songs);
    const int64_t bar = leadInBarTicks();
    const bool leadInHasNotes = std::any_of(
        songs.begin(), songs.end(), [&](Index song) { return hasNoteBefore(tree, song, bar); });
    // With 4/4 the bar is 1920 ticks: a first note at 1920 moves to 0, while a note at 960 in any
    // one song keeps the positions of all songs as they are.
    m_offset = leadInHasNotes ? 0 : bar;
}

void CCSTimeline::readTempos(const CCSElementTree &tree, const QList<Index> &songs)
{
    for (Index song : songs) {
        // Tested between songs, so a song is read to its end. One whose tempos were all skipped
        // leaves the list empty, and the next song is tried.
        if (!m_tempos.isEmpty())
            break;
        for (Index sound : tree.descendants(song, u"Sound")) {
            const std::optional<QString> tempoText =
                tree.attributeText(sound, QStringLiteral("Tempo"));
            if (!tempoText)
                continue;
            const std::optional<double> value = parseCLocaleNumber(tempoText->trimmed());
            if (!value) {
                m_skippedTempos.append(QStringLiteral("Tempo=") + shortPlaceText(*tempoText) +
                                       notUsed());
                continue;
            }
            // No Clock means the start; a Clock that is there but unreadable drops the tempo, as
            // its place is unknown.
            int64_t clock = 0;
            if (const auto clockText = tree.attributeText(sound, QStringLiteral("Clock"))) {
                const std::optional<int64_t> read = strictInt(clockText);
                if (!read) {
                    m_skippedTempos.append(QStringLiteral("Clock=") + shortPlaceText(*clockText) +
                                           QStringLiteral("・Tempo=") + shortPlaceText(*tempoText) +
                                           notUsed());
                    continue;
                }
                clock = *read;
            }
            TempoEntry entry{clock, cevioBPM(*value), std::nullopt};
            // The text is set only when cevioBPM changed the value; apply() reports just the
            // entries that have one.
            if (entry.bpm != *value)
                entry.text =
                    shortPlaceText(*tempoText) + placeValueJoiner() + placeNumberText(entry.bpm);
            m_tempos.append(entry);
        }
    }
    sortByClock(m_tempos);
}

void CCSTimeline::readMeters(const CCSElementTree &tree, const QList<Index> &songs)
{
    // A missing value is 4; one present but unreadable stays missing, so the
    // signature repair reports it.
    const auto number = [&](Index time, const QString &name) -> std::optional<int64_t> {
        const std::optional<QString> text = tree.attributeText(time, name);
        return text ? strictInt(text) : std::optional<int64_t>(4);
    };
    for (Index song : songs) {
        const QList<Index> times = tree.descendants(song, u"Time");
        if (times.isEmpty())
            continue;
        // Unlike a tempo, a signature with an unreadable Clock is kept, at clock 0.
        for (Index time : times)
            m_meters.append(
                {strictInt(tree.attributeText(time, QStringLiteral("Clock"))).value_or(0),
                 number(time, QStringLiteral("Beats")), number(time, QStringLiteral("BeatType"))});
        break;
    }
    sortByClock(m_meters);
}

int64_t CCSTimeline::leadInBarTicks() const
{
    MeterEntry reference{0, 4, 4};
    if (!m_meters.isEmpty()) {
        reference = m_meters.front();
        // The list is sorted, so this ends on the last metre at or before clock 0; if there is
        // none, the earliest one stands.
        for (const MeterEntry &entry : m_meters) {
            if (entry.clock <= 0)
                reference = entry;
        }
    }
    const int64_t quarters = checkedMul(reference.beats.value_or(4), 480).value_or(tickCeiling);
    // Multiplied before dividing: 6/8 gives 6 * 480 * 4 = 11520, and 11520 / 8 = 1440. An
    // unreadable beat type counts as 4; zero or less skips the division.
    const int64_t total = checkedMul(quarters, 4).value_or(tickCeiling);
    int64_t bar = total;
    if (!reference.beatType)
        bar = total / 4;
    else if (*reference.beatType > 0)
        bar = total / *reference.beatType;
    // Beats of zero or less would otherwise give a bar without length.
    return std::max<int64_t>(bar, 1);
}

bool CCSTimeline::hasNoteBefore(const CCSElementTree &tree, Index song, int64_t tick)
{
    for (Index note : tree.descendants(song, u"Note")) {
        const auto clock = strictInt(tree.attributeText(note, QStringLiteral("Clock")));
        const auto duration = strictInt(tree.attributeText(note, QStringLiteral("Duration")));
        // Compares unshifted ticks, since m_offset is not settled yet. Notes without a readable
        // position or a length of at least 1 are passed over, as readNote drops them too.
        if (clock && *clock >= 0 && duration && *duration >= 1 &&
            *clock / cevioClocksPerTick < tick)
            return true;
    }
    return false;
}

int64_t CCSTimeline::ticks(int64_t clock) const
{
    const std::optional<int64_t> shifted = checkedSub(clock / cevioClocksPerTick, m_offset);
    // The offset is not negative, so a failed subtraction has run off the low end and is held at
    // 0.
    if (!shifted)
        return m_offset >= 1 ? 0 : tickCeiling;
    return clampTick(*shifted);
}

void CCSTimeline::apply(MusicDocument &document) const
{
    struct TempoAt {
        int64_t tick;
        double bpm;
        std::optional<QString> text;
    };
    QList<TempoAt> tempos;
    tempos.reserve(m_tempos.size());
    for (const TempoEntry &entry : m_tempos)
        tempos.append({ticks(entry.clock), entry.bpm, entry.text});
    // Different clocks can land on one tick, through the division or the clamp, so this has to
    // follow the conversion.
    tempos = lastEventPerTick(tempos);

    document.tempoMap.clear();
    for (const TempoAt &tempo : std::as_const(tempos)) {
        document.tempoMap.append({tempo.tick, tempo.bpm});
        if (tempo.text)
            addImportNotice(document, CeVIONoticeKinds::cevioTempoFixed(), std::nullopt,
                            std::nullopt, tempo.tick, tempo.text, 1, {});
    }
    // Skipped tempos kept no position, so they are reported at tick 0.
    for (const QString &text : m_skippedTempos)
        addImportNotice(document, CeVIONoticeKinds::cevioTempoFixed(), std::nullopt, std::nullopt,
                        0, text, 1, {});
    // Makes a tempo stand at tick 0: 120 when there is none, otherwise the first one is carried
    // back to the start.
    if (document.tempoMap.isEmpty())
        document.tempoMap.append({0, 120.0});
    else if (document.tempoMap.front().tick != 0)
        document.tempoMap.prepend({0, document.tempoMap.front().bpm});

    struct MeterAt {
        int64_t tick;
        std::optional<int64_t> beats;
        std::optional<int64_t> beatType;
    };
    QList<MeterAt> meters;
    meters.reserve(m_meters.size());
    for (const MeterEntry &entry : m_meters)
        meters.append({ticks(entry.clock), entry.beats, entry.beatType});
    meters = lastEventPerTick(meters);

    document.timeSignatures.clear();
    for (const MeterAt &meter : std::as_const(meters))
        document.timeSignatures.append(
            sanitizedTimeSignature(document, meter.tick, meter.beats, meter.beatType));
    // The same rule as for tempos: 4/4 when there is no signature, else the first one also holds
    // from tick 0.
    if (document.timeSignatures.isEmpty()) {
        document.timeSignatures.append(TimeSignatureEvent{0, 4, 4});
    } else if (document.timeSignatures.front().tick != 0) {
        // A reference into the list; the new event is built from it before prepend can move the
        // elements.
        const TimeSignatureEvent &first = document.timeSignatures.front();
        document.timeSignatures.prepend(
            TimeSignatureEvent{0, first.numerator, first.denominator}.sanitized());
    }
}

} // namespace orvel
