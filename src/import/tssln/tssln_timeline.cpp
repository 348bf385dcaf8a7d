/*
 * Gathers tempo and time signature events from track trees and stores them on a document. The two
 * read methods may run for one track after another; each returns at once when its own list already
 * holds events, so tempos and signatures can come from different tracks. Both collect entries in
 * reading order, keep one per tick, report repairs, then sort by tick. apply() belongs after the
 * last read, because it copies the lists as they stand.
 */
#include "import/tssln/tssln_timeline.h"

#include "base/app_language.h"
#include "import/ccs/cevio_notice_kinds.h"
#include "import/ccs/cevio_values.h"
#include "import/source_value_text.h"
#include "import/strict_numbers.h"
#include "import/tssln/tssln_node.h"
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

QString shownValue(const TSSLNValue *value)
{
    return shortPlaceText(TSSLNValue::valueText(value).value_or(QStringLiteral("?")));
}

// The entries sorted by tick with the last read of each tick kept, then put
// back in reading order.
template <typename Entry> QList<Entry> keptInReadingOrder(QList<Entry> entries)
{
    // The sort must be stable: entries on one tick stay in reading order, so the last of them is
    // the last read. Entries A at 480, B at 480 and C at 0 sort to C, A, B, lose A, and come back
    // as B, C.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.tick < b.tick; });
    QList<Entry> kept = lastEventPerTick(entries);
    std::sort(kept.begin(), kept.end(),
              [](const Entry &a, const Entry &b) { return a.order < b.order; });
    return kept;
}

template <typename Event> void sortByTick(QList<Event> &events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const Event &a, const Event &b) { return a.tick < b.tick; });
}

} // namespace

void TSSLNTimeline::readTempos(const TSSLNNode &state, MusicDocument &document)
{
    // A track whose tempos all fail leaves the list empty, so the next track is still tried and
    // the skipped texts of both add up.
    if (!m_tempos.isEmpty())
        return;
    struct Entry {
        int64_t tick;
        double bpm;
        std::optional<QString> text;
        qsizetype order;
    };
    QList<Entry> entries;
    for (const TSSLNNode *song : state.kidsNamed(QStringLiteral("Song")))
        for (const TSSLNNode *tempo : song->kidsNamed(QStringLiteral("Tempo")))
            for (const TSSLNNode *sound : tempo->kidsNamed(QStringLiteral("Sound"))) {
                const TSSLNValue *tempoValue = sound->value(QStringLiteral("Tempo"));
                // A Sound without a Tempo is passed over with no notice; one whose Tempo does not
                // read is recorded.
                if (!tempoValue)
                    continue;
                const std::optional<double> value = TSSLNValue::doubleValue(tempoValue);
                if (!value) {
                    m_skippedTempos.append(QStringLiteral("Tempo=") + shownValue(tempoValue) +
                                           notUsed());
                    continue;
                }
                // A missing Clock means 0, but a Clock that is present and unreadable drops the
                // tempo.
                int64_t clock = 0;
                if (const TSSLNValue *clockValue = sound->value(QStringLiteral("Clock"))) {
                    const std::optional<int64_t> read = TSSLNValue::intValue(clockValue);
                    if (!read) {
                        m_skippedTempos.append(QStringLiteral("Clock=") + shownValue(clockValue) +
                                               QStringLiteral("・Tempo=") +
                                               placeNumberText(*value) + notUsed());
                        continue;
                    }
                    clock = *read;
                }
                Entry entry{cevioClockTicks(clock), cevioBPM(*value), std::nullopt, entries.size()};
                // The comparison also holds for NaN, which equals nothing, so such a tempo gets a
                // text whatever cevioBPM() returns.
                if (entry.bpm != *value)
                    entry.text =
                        shownValue(tempoValue) + placeValueJoiner() + placeNumberText(entry.bpm);
                entries.append(entry);
            }

    // Notices are written only for entries that survived, so a repaired tempo replaced by a later
    // one on its tick leaves none.
    for (const Entry &entry : keptInReadingOrder(entries)) {
        m_tempos.append({entry.tick, entry.bpm});
        if (entry.text)
            addImportNotice(document, CeVIONoticeKinds::cevioTempoFixed(), std::nullopt,
                            std::nullopt, entry.tick, entry.text, 1, {});
    }
    sortByTick(m_tempos);
}

void TSSLNTimeline::readMeters(const TSSLNNode &state, MusicDocument &document)
{
    if (!m_meters.isEmpty())
        return;
    struct Entry {
        int64_t tick;
        int64_t beats;
        int64_t beatType;
        qsizetype order;
    };
    QList<Entry> entries;
    for (const TSSLNNode *song : state.kidsNamed(QStringLiteral("Song")))
        for (const TSSLNNode *beat : song->kidsNamed(QStringLiteral("Beat")))
            for (const TSSLNNode *time : beat->kidsNamed(QStringLiteral("Time"))) {
                const auto beats = TSSLNValue::intValue(time->value(QStringLiteral("Beats")));
                const auto beatType = TSSLNValue::intValue(time->value(QStringLiteral("BeatType")));
                if (!beats || !beatType)
                    continue;
                // Here an unreadable Clock counts as 0 like a missing one, while readTempos()
                // drops the entry.
                const int64_t clock =
                    TSSLNValue::intValue(time->value(QStringLiteral("Clock"))).value_or(0);
                entries.append({cevioClockTicks(clock), *beats, *beatType, entries.size()});
            }

    for (const Entry &entry : keptInReadingOrder(entries))
        m_meters.append(sanitizedTimeSignature(document, entry.tick, entry.beats, entry.beatType));
    sortByTick(m_meters);
}

void TSSLNTimeline::apply(MusicDocument &document) const
{
    for (const QString &text : m_skippedTempos)
        addImportNotice(document, CeVIONoticeKinds::cevioTempoFixed(), std::nullopt, std::nullopt,
                        0, text, 1, {});

    document.tempoMap = m_tempos;
    // The lists are sorted, so front() is the earliest event. A first tempo of 140 at tick 1920
    // gains a copy of 140 at tick 0; an empty map gets 120.
    if (document.tempoMap.isEmpty())
        document.tempoMap.append({0, 120.0});
    else if (document.tempoMap.front().tick != 0)
        document.tempoMap.prepend({0, document.tempoMap.front().bpm});

    document.timeSignatures = m_meters;
    if (document.timeSignatures.isEmpty()) {
        document.timeSignatures.append(TimeSignatureEvent{0, 4, 4}.sanitized());
    } else if (document.timeSignatures.front().tick != 0) {
        const TimeSignatureEvent first = document.timeSignatures.front();
        document.timeSignatures.prepend(
            TimeSignatureEvent{0, first.numerator, first.denominator}.sanitized());
    }
}

} // namespace orvel
