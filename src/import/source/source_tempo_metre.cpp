/*
 * Turns the raw tempos and metres of a foreign project into song events and records a notice place
 * for what it changes. Tempos take one step, sanitizedSourceTempos(). Metres take three in order:
 * resolveMetersBeforeStart() moves or drops negative bars, lastMeterPerBar() sorts and folds each
 * bar to one entry, and timeSignaturesFromMeters() walks the result to find ticks. The last step
 * relies on ascending bars without repeats, and it also records the duplicates that the second
 * step only marked.
 */
#include "import/source/source_tempo_metre.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source/source_notice_kinds.h"
#include "import/source_value_text.h"
#include "model/music_document.h"
#include "model/sanitized_time_signature.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Records a place with neither of the optional indexes and a count of 1, so these notices count
// places.
void addDocumentPlace(MusicDocument &document, const ImportNoticeKind &kind, int64_t tick,
                      const QString &text)
{
    addImportNotice(document, kind, std::nullopt, std::nullopt, tick, text, 1, {});
}

// The whole number a metre part spells, held to ±tickCeiling; nothing for a
// missing, non-finite or fractional value.
std::optional<int64_t> wholeMetrePart(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || *value != std::trunc(*value))
        return std::nullopt;
    // Clamping happens as part of the conversion because casting a double outside the int64 range
    // is undefined.
    return clampDoubleToInt64(*value, -tickCeiling, tickCeiling, 0);
}

// Stability is essential: entries with equal keys stay in file order, and that is what lets the
// callers take the last of a group as the one written last.
template <typename Entry, typename Key> QList<Entry> stableSortedBy(QList<Entry> entries, Key key)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry &a, const Entry &b) { return key(a) < key(b); });
    return entries;
}

// Four quarter notes of the song, or the ceiling when that overflows.
int64_t quarterBar(int64_t ppq)
{
    return checkedMul(4, ppq).value_or(tickCeiling);
}

} // namespace

double sourceTempoClamp(std::optional<double> bpm)
{
    // The 120 default covers values that are no tempo at all, while positive ones go to the
    // nearest limit: 0 gives 120, 0.5 gives 1 and 5000 gives 1000.
    if (!bpm || !std::isfinite(*bpm) || *bpm <= 0)
        return 120.0;
    return std::max(1.0, std::min(*bpm, 1000.0));
}

QString sourceMeterText(const SourceMeterEntry &entry)
{
    return sourceValueText(entry.n) + u'/' + sourceValueText(entry.d);
}

QList<TempoEvent> sanitizedSourceTempos(const QList<SourceTempoEntry> &entries,
                                        MusicDocument &document)
{
    const QList<SourceTempoEntry> sorted =
        stableSortedBy(entries, [](const SourceTempoEntry &e) { return e.tick; });
    QList<TempoEvent> events;
    // Each pass handles the run [start, end) of entries that share a tick, and the last of the run
    // supplies the tempo.
    for (qsizetype start = 0; start < sorted.size();) {
        qsizetype end = start + 1;
        while (end < sorted.size() && sorted[end].tick == sorted[start].tick)
            ++end;
        const int64_t tick = sorted[start].tick;
        const std::optional<double> raw = sorted[end - 1].bpm;
        const double used = sourceTempoClamp(raw);

        // Duplicates are judged by their clamped values, so 1200 and 1500 at one tick both become
        // 1000 and raise no duplicate place; the 1500 still raises the clamped one. The text lists
        // the values as written.
        QSet<double> clamped;
        QStringList written;
        for (qsizetype i = start; i < end; ++i) {
            clamped.insert(sourceTempoClamp(sorted[i].bpm));
            written.append(sourceValueText(sorted[i].bpm));
        }
        if (clamped.size() > 1)
            addDocumentPlace(document, SourceNoticeKinds::sourceTempoDuplicate(), tick,
                             written.join(QStringLiteral("・")) + placeValueJoiner() +
                                 sourceValueText(used));
        // Only the tempo that is used is judged; the others show only in the
        // duplicate place.
        if (!raw || *raw != used)
            addDocumentPlace(document, SharedImportNoticeKinds::sourceTempoClamped(), tick,
                             sourceValueText(raw) + placeValueJoiner() + sourceValueText(used));
        events.append(TempoEvent{tick, used});
        start = end;
    }
    return events;
}

QList<SourceMeterEntry> resolveMetersBeforeStart(const QList<SourceMeterEntry> &entries,
                                                 MusicDocument &document)
{
    // The first pass must finish before anything is moved or dropped, since a metre at bar 0 or a
    // later negative bar may come further on in the list.
    std::optional<int64_t> latestBefore;
    bool hasBarZero = false;
    for (const SourceMeterEntry &entry : entries) {
        if (entry.bar == 0)
            hasBarZero = true;
        if (entry.bar < 0)
            latestBefore = latestBefore ? std::max(*latestBefore, entry.bar) : entry.bar;
    }
    if (!latestBefore)
        return entries;

    // Without a metre of its own, the first bar takes the one in force just
    // before the song begins; every other metre before the start is unused.
    QList<SourceMeterEntry> kept;
    for (SourceMeterEntry entry : entries) {
        if (entry.bar >= 0) {
            kept.append(entry);
        } else if (!hasBarZero && entry.bar == *latestBefore) {
            // With metres at bars -3 and -1 and none at 0, the one at -1 moves to 0 and the one at
            // -3 is dropped. Several entries at bar -1 all move, and lastMeterPerBar() then
            // settles them.
            entry.bar = 0;
            kept.append(entry);
        } else {
            addDocumentPlace(document, SourceNoticeKinds::sourceMeterBeforeStart(), 0,
                             localizedFormat(QStringLiteral("%@（小節の番号 %d）"),
                                             {sourceMeterText(entry),
                                              FormatArg(static_cast<long long>(entry.bar))}));
        }
    }
    return kept;
}

QList<SourceMeterEntry> lastMeterPerBar(const QList<SourceMeterEntry> &entries)
{
    const QList<SourceMeterEntry> sorted =
        stableSortedBy(entries, [](const SourceMeterEntry &e) { return e.bar; });
    QList<SourceMeterEntry> result;
    for (qsizetype start = 0; start < sorted.size();) {
        qsizetype end = start + 1;
        while (end < sorted.size() && sorted[end].bar == sorted[start].bar)
            ++end;
        SourceMeterEntry kept = sorted[end - 1];
        QStringList texts;
        // Metres are compared by their text, so a bar that repeats 4/4 is folded without a mark.
        QSet<QString> distinct;
        for (qsizetype i = start; i < end; ++i) {
            const QString text = sourceMeterText(sorted[i]);
            texts.append(text);
            distinct.insert(text);
        }
        // The notice has to wait because it needs a tick, which is known only once the bar lengths
        // have been added up.
        if (distinct.size() > 1)
            kept.folded =
                texts.join(QStringLiteral("・")) + placeValueJoiner() + sourceMeterText(kept);
        result.append(kept);
        start = end;
    }
    return result;
}

QList<TimeSignatureEvent> timeSignaturesFromMeters(const QList<SourceMeterEntry> &entries,
                                                   int64_t ppq, MusicDocument &document)
{
    int64_t previousBar = 0;
    int64_t running = 0;
    // Bars before the first entry count as four quarter notes long, so a first metre at bar 2 with
    // ppq 480 lands at tick 3840.
    int64_t ticksPerBar = quarterBar(ppq);
    QList<TimeSignatureEvent> events;
    for (const SourceMeterEntry &entry : entries) {
        // Advances by the bars since the previous entry, each as long as that entry's metre made
        // it. With ppq 480 and 3/4 at bar 2 (tick 3840), an entry at bar 4 lies 2 * 1440 further
        // on, at tick 6720.
        const std::optional<int64_t> bars = checkedSub(entry.bar, previousBar);
        const std::optional<int64_t> product =
            bars ? checkedMul(*bars, ticksPerBar) : std::optional<int64_t>();
        // A distance too large for the type can only lie beyond the ceiling.
        const int64_t step = product.value_or(tickCeiling);
        const auto sum = checkedAdd(running, step);
        running = sum ? *sum : (step > 0 ? tickCeiling : 0);
        const int64_t tick = clampTick(running);

        const std::optional<int64_t> numerator = wholeMetrePart(entry.n);
        const std::optional<int64_t> denominator = wholeMetrePart(entry.d);
        TimeSignatureEvent event;
        // A metre the reader made up is held to range here, because sanitizedTimeSignature() takes
        // the document and the source text to report a repair. The folded mark is passed over as
        // well.
        if (entry.quiet) {
            event.tick = tick;
            event.numerator = std::clamp<int64_t>(numerator.value_or(4), 1, 64);
            const int64_t d = denominator.value_or(4);
            event.denominator = TimeSignatureEvent::isValidDenominator(d) ? d : 4;
        } else {
            event = sanitizedTimeSignature(document, tick, numerator, denominator,
                                           sourceMeterText(entry));
            if (entry.folded)
                addDocumentPlace(document, SourceNoticeKinds::sourceMeterDuplicate(), tick,
                                 *entry.folded);
        }
        events.append(event);

        // Multiplying before dividing keeps precision: 7/8 at ppq 480 gives 1920 * 7 / 8 = 1680
        // ticks. The lower limit of 1 keeps later bars from collapsing onto one tick when the
        // division gives 0.
        const int64_t barTicks = checkedMul(quarterBar(ppq), event.numerator).value_or(tickCeiling);
        ticksPerBar = std::max<int64_t>(1, barTicks / std::max<int64_t>(1, event.denominator));
        previousBar = entry.bar;
    }
    return events;
}

} // namespace orvel
