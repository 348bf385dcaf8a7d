#include "validation/cleanup/time_line_passes.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "model/song_import_notices.h"
#include "validation/export_preparation.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace orvel {

namespace {

const QString &listSeparator()
{
    static const QString separator = QStringLiteral("・");
    return separator;
}

template <typename Event>
void sortByTick(QList<Event> &events)
{
    const auto earlier = [](const Event &a, const Event &b) { return a.tick < b.tick; };
    if (!std::is_sorted(events.cbegin(), events.cend(), earlier))
        std::stable_sort(events.begin(), events.end(), earlier);
}

// Keeps the last event of each tick, leaves the list sorted and makes a row
// per tick that held several; returns how many events went.
template <typename Event, typename Text>
int64_t keepLastPerTick(QList<Event> &events, CleanupReport &report, const QString &action, Text text)
{
    QList<Event> sorted = events;
    sortByTick(sorted);
    QList<Event> kept;
    kept.reserve(sorted.size());
    int64_t removed = 0;
    qsizetype i = 0;
    while (i < sorted.size()) {
        qsizetype end = i + 1;
        while (end < sorted.size() && sorted.at(end).tick == sorted.at(i).tick)
            ++end;
        const Event &survivor = sorted.at(end - 1);
        if (end - i >= 2) {
            QStringList texts;
            for (qsizetype k = i; k < end; ++k)
                texts.append(text(sorted.at(k)));
            report.recordSongWide(survivor.tick, action, texts.join(listSeparator()), text(survivor));
            removed += end - i - 1;
        }
        kept.append(survivor);
        i = end;
    }
    // An untouched sorted list is not written, so it stays shared.
    if (removed > 0 || sorted.size() != events.size()
        || !std::is_sorted(events.cbegin(), events.cend(),
                           [](const Event &a, const Event &b) { return a.tick < b.tick; }))
        events = kept;
    return removed;
}

// Moves the events back by `offset`: of those at or before it only the
// last stays, at tick 0. Returns the before and after texts of a row when
// two or more lay there.
template <typename Event, typename Text>
std::optional<std::pair<QString, QString>> trimHead(QList<Event> &events, int64_t offset, Text text)
{
    sortByTick(events);
    QList<Event> moved;
    moved.reserve(events.size());
    QStringList collapsed;
    std::optional<Event> atStart;
    for (const Event &event : std::as_const(events)) {
        if (event.tick <= offset) {
            collapsed.append(text(event));
            atStart = event;
        } else {
            Event shifted = event;
            shifted.tick = saturatingSub(event.tick, offset);
            moved.append(shifted);
        }
    }
    if (atStart) {
        atStart->tick = 0;
        moved.prepend(*atStart);
    }
    events = moved;
    if (collapsed.size() < 2)
        return std::nullopt;
    return std::make_pair(collapsed.join(listSeparator()), text(*atStart));
}

int64_t firstNoteTick(const MusicDocument &document)
{
    std::optional<int64_t> first;
    for (const MusicTrack &track : document.tracks) {
        for (const NoteEvent &note : track.notes)
            first = first ? std::min(*first, note.tick) : note.tick;
    }
    return first.value_or(0);
}

} // namespace

QString TimeLinePasses::tempoText(const TempoEvent &event)
{
    return QStringLiteral("♩=") + formatBPM(event.bpm);
}

QString TimeLinePasses::signatureText(const TimeSignatureEvent &event)
{
    return QString::number(event.numerator) + u'/' + QString::number(event.denominator);
}

void TimeLinePasses::tempoDedupPass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("テンポ重複解消");
    const int64_t removed = keepLastPerTick(document.tempoMap, report, action, tempoText);
    if (removed > 0)
        report.bump(action, removed);
}

void TimeLinePasses::timeSigDedupPass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("拍子重複解消");
    const int64_t removed = keepLastPerTick(document.timeSignatures, report, action, signatureText);
    if (removed > 0)
        report.bump(action, removed);
}

void TimeLinePasses::emptyHeadBarsPass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("冒頭空小節切り詰め");
    const BarPosition head = BarRuler(document.ppq, document.timeSignatures).locate(firstNoteTick(document));
    // A single empty bar at the head is a count-in the user may want.
    if (head.bar < 3 || head.barStartTick < 1)
        return;
    const int64_t offset = head.barStartTick;
    const int64_t bars = head.bar - 1;
    for (MusicTrack &track : document.tracks) {
        for (NoteEvent &note : track.notes)
            note.tick = saturatingSub(note.tick, offset);
    }
    if (const auto row = trimHead(document.tempoMap, offset, tempoText))
        report.recordSongWide(0, action, row->first, row->second);
    if (const auto row = trimHead(document.timeSignatures, offset, signatureText))
        report.recordSongWide(0, action, row->first, row->second);
    // The key map moves with the notes, or every key change would land
    // `offset` ticks late; it gets no row of its own.
    trimHead(document.keySignatures, offset, [](const KeySignatureEvent &) { return QString(); });
    report.recordSongWide(0, action,
                          localizedFormat(QStringLiteral("空の小節 %d 個（%dtk）"), static_cast<long long>(bars),
                                          static_cast<long long>(offset)),
                          AppLanguage::shared().localized(QStringLiteral("(詰めました)")));
    shiftImportNoticePlaces(document, 0, -offset);
    report.bump(action, bars);
}

} // namespace orvel
