/*
 * Adds song-wide warnings for odd or stacked tempo and time signature events, and thins out import
 * notice issues that the check's own findings have overtaken. The two event checks walk the stored
 * lists in file order and only append to song.issues. The reconciliation instead rewrites that
 * shared list, and it looks for bar-limit notices only in its first noticeIssueCount entries.
 * Notices therefore have to go in ahead of other issues, and the tracks' own limit findings must
 * be known by the time the callback is asked for them.
 */
#include "validation/song_event_rules.h"

#include "base/app_language.h"
#include "validation/export_preparation.h"
#include "validation/note_scans.h"
#include "validation/rule_predicates.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;

// The 0 passed as the track index is only a filler. wholeSong is what tells such an issue apart
// from one about the first track, so it has to be set before the issue is stored.
void appendSongWarning(SongValidationContext &song, Category category, int64_t tick, const QString &message,
                       const QString &detail)
{
    ValidationIssue issue = makeIssue(category, Severity::warning, 0, tick, std::nullopt, message, detail, {});
    issue.wholeSong = true;
    song.issues.append(std::move(issue));
}

// The events of each tick in stored order, built once so that a file with
// many events on one tick costs one pass, not one pass per duplicate.
template <typename Event> QHash<int64_t, QList<Event>> groupedByTick(const QList<Event> &events)
{
    QHash<int64_t, QList<Event>> groups;
    for (const Event &event : events)
        groups[event.tick].append(event);
    return groups;
}

} // namespace

void SongEventRules::checkTempos(SongValidationContext &song)
{
    const QList<TempoEvent> &events = song.document.tempoMap;
    const QHash<int64_t, QList<TempoEvent>> byTick = groupedByTick(events);
    QSet<int64_t> seen;
    for (const TempoEvent &event : events) {
        // The finite test is needed because NaN fails both comparisons and would pass as in range.
        // The bounds are inclusive: 1 and 1000 are accepted, 0.5 and 1000.5 are reported. The
        // event still goes on to the duplicate test, so one event can raise both warnings.
        if (!std::isfinite(event.bpm) || event.bpm < 1 || event.bpm > 1000) {
            appendSongWarning(song, Category::tempoIssue, event.tick,
                              localizedFormat(QStringLiteral("異常なテンポ (%.1f BPM)"), event.bpm),
                              AppLanguage::shared().localized(QStringLiteral("BPM は 1〜1000 で指定してください。ピアノロールのテンポの欄で、速さを数で入れ直してください。")));
        }
        // The first event on a tick passes silently and each later one warns. Three tempos on tick
        // 480 give two warnings, both quoting the full group of three and its last stored member
        // as the one in force.
        if (seen.contains(event.tick)) {
            const QList<TempoEvent> &group = byTick[event.tick];
            const QString inForce = ExportPreparation::formatBPM(group.last().bpm);
            appendSongWarning(
                song, Category::tempoIssue, event.tick,
                AppLanguage::shared().localized(QStringLiteral("同じ位置にテンポが重複")),
                localizedFormat(QStringLiteral("%@に %d 個のテンポ（%@）があります。今は最後の ♩=%@ で鳴っています。「歌詞と音符を自動で直す」の「同じ所に2つあるテンポを、効いている方の1つにする」で、鳴っている ♩=%@ だけを残せます。"),
                                song.ruler.positionLabel(event.tick), static_cast<long long>(group.size()),
                                NoteScans::tempoLabels(group).join(QStringLiteral("・")), inForce, inForce));
        }
        seen.insert(event.tick);
    }
}

void SongEventRules::checkTimeSignatures(SongValidationContext &song)
{
    const QList<TimeSignatureEvent> &signatures = song.document.timeSignatures;
    const QHash<int64_t, QList<TimeSignatureEvent>> byTick = groupedByTick(signatures);
    QSet<int64_t> seen;
    for (const TimeSignatureEvent &s : signatures) {
        // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4.
        // Zero would pass that test too, so denominators below 1 are caught first.
        if (s.denominator < 1 || (s.denominator & (s.denominator - 1)) != 0 || s.numerator < 1) {
            appendSongWarning(song, Category::timeSigIssue, s.tick,
                              localizedFormat(QStringLiteral("不正な拍子 (%d/%d)"), static_cast<long long>(s.numerator),
                                              static_cast<long long>(s.denominator)),
                              AppLanguage::shared().localized(QStringLiteral("拍子の分母は2の冪（2・4・8・16…）である必要があります。拍子の欄で入れ直してください。")));
        }
        if (seen.contains(s.tick)) {
            const QList<TimeSignatureEvent> &group = byTick[s.tick];
            // signatureLabels works on lists, so the event in force is wrapped in a list of one.
            // That way it reads exactly like its entry in the joined labels.
            const QString inForce = NoteScans::signatureLabels({group.last()}).first();
            appendSongWarning(
                song, Category::timeSigIssue, s.tick,
                AppLanguage::shared().localized(QStringLiteral("同じ位置に拍子が重複")),
                localizedFormat(QStringLiteral("%@に %d 個の拍子（%@）があります。今は最後の %@ で小節を数えています。「歌詞と音符を自動で直す」の「同じ所に2つある拍子を、効いている方の1つにする」で、効いている %@ だけを残せます。"),
                                song.ruler.positionLabel(s.tick), static_cast<long long>(group.size()),
                                NoteScans::signatureLabels(group).join(QStringLiteral("・")), inForce, inForce));
        }
        seen.insert(s.tick);
    }
}

// Works in two independent passes: bar-limit notices first, then notices about unsung lyric lines.
// Either may replace the whole list, so iterators and references into it must not be kept from one
// pass to the next.
void SongEventRules::reconcileNotices(SongValidationContext &song, const std::function<QSet<int>()> &ownLimitTracks)
{
    QList<ValidationIssue> &issues = song.issues;
    // Rebuilding the list is only worth it when a notice is there to go,
    // and a long song's list is walked only then.
    const auto noticesEnd = issues.cbegin() + std::min(song.noticeIssueCount, issues.size());
    // noticesEnd points into the present list, so it has to be used before issues is reassigned
    // below. Capping the count at the list size keeps it in range when fewer issues are left than
    // were counted.
    const bool limitNotices = std::any_of(issues.cbegin(), noticesEnd, [](const ValidationIssue &i) {
        return i.noticeID && i.category == Category::beyondExportLimit;
    });
    if (limitNotices) {
        const QSet<int> tracks = ownLimitTracks();
        if (!tracks.isEmpty())
            issues = NoteScans::removingSupersededLimitNotices(issues, tracks);
    }
    QSet<QUuid> unsung;
    for (const ImportNotice &notice : RulePredicates::unsungLyricLineNotices(song.document.importNotices))
        unsung.insert(notice.id);
    if (unsung.isEmpty())
        return;
    // An absent set and an empty one differ here. Only an absent set falls back to the document's
    // own choice of singing track; an empty one is passed on as it is. If the fallback finds no
    // track either, no unsung-line issue is removed.
    std::optional<QSet<qsizetype>> sung = song.sungTracks;
    if (!sung) {
        if (const auto index = song.document.singingTrackIndex(0))
            sung = QSet<qsizetype>{*index};
    }
    if (sung) {
        QSet<int> tracks;
        for (qsizetype index : std::as_const(*sung))
            tracks.insert(static_cast<int>(index));
        issues = NoteScans::removingNoticeIssues(issues, unsung, tracks);
    }
    if (song.voicedTracks.isEmpty())
        return;
    // The issues that survive stay in the list and lose only their select-track suggestions. This
    // happens only when the song has voiced tracks, and issues without a matching notice id are
    // left alone.
    for (ValidationIssue &issue : issues) {
        if (issue.noticeID && unsung.contains(*issue.noticeID))
            RulePredicates::removeSelectTrackSuggestions(issue.suggestions);
    }
}

} // namespace orvel
