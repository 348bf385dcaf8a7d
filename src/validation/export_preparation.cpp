/*
 * Reduces a track to one melodic line, lays out the bars and runs the checks that need either.
 * monophonic() supplies the line for the overlap, bar-limit and tempo checks, while layoutTarget()
 * gives the tick that layOutBars() walks to from tick 0. notesBeyondBarLimit() brings the two
 * together: it finds where the last permitted bar ends, then sorts the line's notes against that
 * tick. Nothing is kept between calls, so a line passed in has to come from the same track's
 * current notes. appendTempoInsideNoteNotices() is the one operation that modifies its document.
 */
#include "validation/export_preparation.h"

#include "base/checked_arithmetic.h"
#include "model/bar_ruler.h"
#include "model/import_notice_kind.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvel {

namespace {

// A lyric made only of whitespace counts as no lyric, so such a note loses to a sung one at the
// same tick.
bool hasTrimmedLyric(const NoteEvent &note) { return !note.lyric.trimmed().isEmpty(); }

std::optional<MusicTrack> trackAt(const MusicDocument &document, qsizetype index)
{
    if (index < 0 || index >= document.tracks.size())
        return std::nullopt;
    return document.tracks[index];
}

QList<TimeSignatureEvent> sortedSignatures(const MusicDocument &document)
{
    QList<TimeSignatureEvent> signatures = document.timeSignatures;
    // Signatures on the same tick keep their stored order. layOutBars() moves on through all that
    // are due, so the last one stored for a tick is the one in force.
    std::stable_sort(signatures.begin(), signatures.end(),
                     [](const TimeSignatureEvent &a, const TimeSignatureEvent &b) {
                         return a.tick < b.tick;
                     });
    // layOutBars() reads entry 0 without a size check, so the list must not be empty; 4/4 from
    // tick 0 fills in.
    if (signatures.isEmpty())
        signatures.append(TimeSignatureEvent{0, 4, 4});
    return signatures;
}

} // namespace

int64_t ExportPreparation::Bar::endTick() const { return saturatingAdd(startTick, tpBar); }

int64_t ExportPreparation::minimumRankedDuration(int64_t ticksPerQuarter)
{
    // At 480 ticks per quarter the threshold is 30. From 15 down the division would give 0 or less
    // and even a zero-length note would pass as long enough, hence the floor of 1.
    return ticksPerQuarter > 15 ? ticksPerQuarter / 16 : 1;
}

QList<NoteEvent> ExportPreparation::monophonic(const QList<NoteEvent> &notes,
                                               int64_t ticksPerQuarter)
{
    const int64_t minimum = minimumRankedDuration(ticksPerQuarter);
    // Positions are sorted instead of notes, which leaves the caller's list untouched.
    QList<qsizetype> order(notes.size());
    std::iota(order.begin(), order.end(), 0);
    // Of notes that start together the sung one wins, then one long enough
    // to be heard, then the one entered first (stable sort keeps list order).
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const NoteEvent &x = notes[a];
        const NoteEvent &y = notes[b];
        if (x.tick != y.tick)
            return x.tick < y.tick;
        const bool xSung = hasTrimmedLyric(x), ySung = hasTrimmedLyric(y);
        if (xSung != ySung)
            return xSung;
        const bool xLong = x.duration >= minimum, yLong = y.duration >= minimum;
        // Two notes that both reach the threshold compare equal however much their lengths differ.
        // At 480 ticks per quarter, lengths 60 and 960 tie, and the one listed first is kept.
        return xLong && !yLong;
    });

    QList<NoteEvent> line;
    line.reserve(notes.size());
    for (qsizetype index : std::as_const(order)) {
        const NoteEvent &note = notes[index];
        if (!line.isEmpty()) {
            NoteEvent &last = line.last();
            // The preferred note of each tick was sorted to the front, so the others on that tick
            // are dropped whole, even when they last longer.
            if (note.tick == last.tick)
                continue;
            // Checking only the previous kept note is enough, because earlier ones were already
            // cut at their own successors. Notes at 0 to 480 and 240 to 720 leave the first with
            // 240 ticks. A gap between notes stays as it is.
            if (note.tick < last.endTick())
                last.duration = std::max<int64_t>(saturatingSub(note.tick, last.tick), 1);
        }
        line.append(note);
    }
    return line;
}

QList<ExportPreparation::OverlapTrim> ExportPreparation::overlapTrims(const QList<NoteEvent> &notes,
                                                                    int64_t ticksPerQuarter)
{
    return overlapTrims(notes, monophonic(notes, ticksPerQuarter));
}

QList<ExportPreparation::OverlapTrim> ExportPreparation::overlapTrims(const QList<NoteEvent> &notes,
                                                                    const QList<NoteEvent> &line)
{
    QHash<QUuid, int64_t> songDurations;
    songDurations.reserve(notes.size());
    for (const NoteEvent &note : notes) {
        // If an id occurs twice, the first note in the list sets the duration to compare with.
        if (!songDurations.contains(note.id))
            songDurations.insert(note.id, note.duration);
    }
    QList<OverlapTrim> trims;
    for (const NoteEvent &note : line) {
        const auto found = songDurations.constFind(note.id);
        if (found == songDurations.cend() || note.duration >= *found)
            continue;
        // monophonic() changes nothing but the duration, so putting the old one back restores the
        // note as the song has it.
        NoteEvent original = note;
        original.duration = *found;
        trims.append(OverlapTrim{original, note.duration});
    }
    return trims;
}

int64_t ExportPreparation::layoutTarget(const MusicDocument &document)
{
    int64_t reference = document.ticksPerBar();
    if (reference < 1)
        reference = std::max<int64_t>(saturatingMul(document.ppq, 4), 1);
    const int64_t end = document.endTick();
    if (end < 1)
        return reference;
    // Half a bar of margin follows the last note. With a reference of 1920 and an end at 1920 the
    // target is 2880, so the layout gets a second bar; the larger of target and reference keeps
    // short songs to at least one reference bar.
    const int64_t target = saturatingAdd(end, std::max<int64_t>(reference / 2, 1));
    return std::max(target, reference);
}

QList<ExportPreparation::Bar> ExportPreparation::layOutBars(const MusicDocument &document,
                                                          int64_t target, bool logAtCap)
{
    const QList<TimeSignatureEvent> signatures = sortedSignatures(document);
    QList<Bar> result;
    int64_t tick = 0;
    qsizetype active = 0;
    // Every bar advances the tick by at least 1 and the walk stops at the
    // limit, so it ends whatever the signatures say.
    while (result.size() < barLimit) {
        // The comparison is strict, so a target exactly on a bar line still gets the bar that
        // starts there. The emptiness test guarantees one bar, which callers rely on when they
        // read the last entry.
        if (tick > target && !result.isEmpty())
            break;
        // A signature takes effect at the first bar line at or after its tick. With 1920-tick
        // bars, a change at 2000 starts to apply at 3840; bars are never cut short for it.
        while (active + 1 < signatures.size() && signatures[active + 1].tick <= tick)
            ++active;
        const TimeSignatureEvent &signature = signatures[active];
        const int64_t length = BarRuler::ticksPerBar(document.ppq, signature);
        result.append(Bar{tick, length, signature});
        tick = saturatingAdd(tick, length);
    }
    if (logAtCap && result.size() == barLimit) {
        const int64_t limitEnd = result.last().endTick();
        // Reaching the limit alone does not mean bars are missing. They are only when the target
        // is at or past the last bar's end, where the walk would have gone on.
        if (target >= limitEnd) {
            qWarning().noquote() << QStringLiteral("[MusicXMLExporter] ⚠ 小節数が上限 %1 を超えたため切り詰めました（残り tick: %2）。")
                                        .arg(barLimit)
                                        .arg(saturatingSub(target, limitEnd));
        }
    }
    return result;
}

QList<ExportPreparation::Bar> ExportPreparation::bars(const MusicDocument &document, bool logAtCap)
{
    return layOutBars(document, layoutTarget(document), logAtCap);
}

std::optional<int64_t> ExportPreparation::barLimitEndBefore(const MusicDocument &document, qsizetype trackIndex)
{
    if (trackIndex < 0 || trackIndex >= document.tracks.size() || document.tracks[trackIndex].notes.isEmpty())
        return std::nullopt;
    // The layout follows this track's notes only, as when it is sung alone.
    const MusicDocument alone = document.documentWithTrack(trackIndex);
    const int64_t target = layoutTarget(alone);
    const QList<Bar> layout = layOutBars(alone, target, false);
    if (layout.size() < barLimit)
        return std::nullopt;
    const int64_t limitEnd = layout.last().endTick();
    // The target includes the half-bar margin, so a result here does not yet mean a note is cut
    // off. With 1920-tick bars the limit ends at 3840000; notes ending at 3839500 give a target of
    // 3840460, yet none crosses. excessBeyond() decides that.
    if (target < limitEnd)
        return std::nullopt;
    return limitEnd;
}

std::optional<ExportPreparation::BarLimitExcess> ExportPreparation::excessBeyond(const QList<NoteEvent> &line,
                                                                                 int64_t limitEnd)
{
    BarLimitExcess excess;
    excess.limitEnd = limitEnd;
    for (const NoteEvent &note : line) {
        // A note starting exactly at the limit is wholly outside, while one ending exactly there
        // fits and goes in neither list.
        if (note.tick >= limitEnd)
            excess.startingAfter.append(note);
        else if (note.endTick() > limitEnd)
            excess.crossing.append(note);
    }
    if (excess.startingAfter.isEmpty() && excess.crossing.isEmpty())
        return std::nullopt;
    return excess;
}

std::optional<ExportPreparation::BarLimitExcess>
ExportPreparation::notesBeyondBarLimit(const MusicDocument &document, qsizetype trackIndex)
{
    const std::optional<int64_t> limitEnd = barLimitEndBefore(document, trackIndex);
    if (!limitEnd)
        return std::nullopt;
    // The index needs no check of its own here: barLimitEndBefore() gives no value for an index
    // out of range.
    return excessBeyond(monophonic(document.tracks[trackIndex].notes.toList(), document.ppq), *limitEnd);
}

std::optional<ExportPreparation::BarLimitExcess>
ExportPreparation::notesBeyondBarLimit(const MusicDocument &document, qsizetype trackIndex,
                                       const QList<NoteEvent> &line)
{
    const std::optional<int64_t> limitEnd = barLimitEndBefore(document, trackIndex);
    if (!limitEnd)
        return std::nullopt;
    return excessBeyond(line, *limitEnd);
}

QList<ExportPreparation::TempoInsideNote>
ExportPreparation::tempoChangesInsideNotes(const MusicDocument &document, qsizetype trackIndex)
{
    const std::optional<MusicTrack> track = trackAt(document, trackIndex);
    if (!track || document.tempoMap.isEmpty())
        return {};
    QList<int64_t> tempoTicks;
    tempoTicks.reserve(document.tempoMap.size());
    for (const TempoEvent &event : document.tempoMap)
        tempoTicks.append(event.tick);
    // The binary search below needs ascending ticks, and the tempo map is not assumed to be in
    // order.
    std::sort(tempoTicks.begin(), tempoTicks.end());

    QList<TempoInsideNote> records;
    for (const NoteEvent &note : monophonic(track->notes.toList(), document.ppq)) {
        // The search finds the first change after the note's start, so changes on its start or end
        // do not count. For a note from 480 to 960 and changes at 480, 600 and 700, the one record
        // names 600.
        const auto next = std::upper_bound(tempoTicks.cbegin(), tempoTicks.cend(), note.tick);
        if (next != tempoTicks.cend() && *next < note.endTick())
            records.append(TempoInsideNote{note, *next});
    }
    return records;
}

void ExportPreparation::appendTempoInsideNoteNotices(MusicDocument &document)
{
    QList<qsizetype> examined;
    for (qsizetype i = 0; i < document.tracks.size(); ++i) {
        if (!document.tracks[i].isMuted && !document.tracks[i].notes.isEmpty())
            examined.append(i);
    }
    // When no unmuted track has notes, every track is examined, muted ones included.
    if (examined.isEmpty()) {
        for (qsizetype i = 0; i < document.tracks.size(); ++i)
            examined.append(i);
    }

    const ImportNoticeKind &kind = ImportNoticeKind::tempoInsideNote();
    for (qsizetype trackIndex : std::as_const(examined)) {
        for (const TempoInsideNote &record : tempoChangesInsideNotes(document, trackIndex)) {
            ImportNotice::Place place;
            place.noteID = record.note.id;
            place.tick = record.note.tick;
            const QString lyric = record.note.lyric.trimmed();
            if (!lyric.isEmpty())
                place.text = lyric;
            place.count = 1;

            // Each kind and track shares one notice, which grows by one place and one count per
            // note. Places are not compared with those already there, so a second run on the same
            // document would list them again.
            auto existing = std::find_if(document.importNotices.begin(), document.importNotices.end(),
                                         [&](const ImportNotice &notice) {
                                             return notice.kind.key == kind.key
                                                    && notice.trackIndex == trackIndex;
                                         });
            if (existing != document.importNotices.end()) {
                existing->places.append(place);
                existing->count = saturatingAdd(existing->count, 1);
                continue;
            }
            ImportNotice notice;
            notice.kind = kind;
            notice.trackIndex = trackIndex;
            notice.places = {place};
            notice.count = 1;
            document.importNotices.append(notice);
        }
    }
}

QString ExportPreparation::formatBPM(double bpm)
{
    // NaN, infinities, zero and negatives must leave before the clamp, which would turn a negative
    // into 1 and has no meaningful order for NaN.
    if (!std::isfinite(bpm) || bpm <= 0)
        return QStringLiteral("120");
    const double rounded = std::round(std::clamp(bpm, 1.0, 1000.0) * 100.0) / 100.0;
    if (rounded == std::floor(rounded))
        return QString::number(static_cast<int64_t>(rounded));
    QString text = QString::number(rounded, 'f', 2);
    // Only fractional values get here, so 120.5 becomes "120.50" and then "120.5", while whole
    // tempos such as 120 never have their own zeros stripped.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace orvel
