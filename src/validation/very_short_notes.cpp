#include "validation/very_short_notes.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "lyrics/lyric_analysis.h"
#include "validation/rule_predicates.h"

#include <algorithm>

namespace orvel {

namespace {

using Suggestion = ValidationIssue::Suggestion;
using Action = SuggestionAction;

qsizetype indexOfNote(const QList<NoteEvent> &notes, const QUuid &id, const QHash<QUuid, qsizetype> *positions)
{
    if (positions) {
        const qsizetype index = positions->value(id, -1);
        return index >= 0 && index < notes.size() && notes[index].id == id ? index : -1;
    }
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (notes[i].id == id)
            return i;
    }
    return -1;
}

bool touches(const NoteEvent &before, const NoteEvent &after)
{
    return saturatingSub(after.tick, before.endTick()) < 2;
}

std::optional<Suggestion> mergeSuggestion(const QList<NoteEvent> &run)
{
    if (run.size() == 1)
        return std::nullopt;
    QString joined;
    for (const NoteEvent &note : run) {
        const QString lyric = RulePredicates::trimmedLyric(note.lyric);
        if (!lyric.isEmpty() && !LyricAnalysis::isChouonOnly(lyric))
            joined += lyric;
    }
    if (LyricAnalysis::phonemeCount(joined) > 8)
        return std::nullopt;
    const NoteEvent &first = run.first();
    QList<QUuid> others;
    for (qsizetype i = 1; i < run.size(); ++i)
        others.append(run[i].id);
    QList<Action> steps{
        Action::setTiming({NoteTimingEdit{first.id, first.tick, saturatingSub(run.last().endTick(), first.tick)}}),
        Action::removeNotes(others)};
    if (!joined.isEmpty())
        steps.append(Action::setLyrics({NoteLyricEdit{first.id, joined}}));
    return Suggestion{localizedFormat(QStringLiteral("まとめて1音にする（%d 音 ⇒ 1音）"),
                                      static_cast<long long>(run.size())),
                      Action::sequence(steps)};
}

// The run laid end to end from `start`, each note at least a 32nd long.
QList<NoteTimingEdit> laidOut(const QList<NoteEvent> &run, int64_t start, int64_t target)
{
    QList<NoteTimingEdit> edits;
    edits.reserve(run.size());
    int64_t tick = start;
    for (const NoteEvent &note : run) {
        const int64_t length = std::max(target, note.duration);
        edits.append(NoteTimingEdit{note.id, tick, length});
        tick = saturatingAdd(tick, length);
    }
    return edits;
}

int64_t endOf(const QList<NoteTimingEdit> &edits)
{
    return edits.isEmpty() ? 0 : saturatingAdd(edits.last().tick, edits.last().duration);
}

std::optional<Suggestion> lengthenRunSuggestion(const QList<NoteEvent> &run, const QList<NoteEvent> &trackNotes,
                                             int64_t ppq, const QHash<QUuid, qsizetype> *positions)
{
    const int64_t target = ppq >= 8 ? ppq / 8 : 1;
    int64_t needed = 0;
    int64_t total = 0;
    for (const NoteEvent &note : run) {
        needed = saturatingAdd(needed, std::max<int64_t>(saturatingSub(target, note.duration), 0));
        total = saturatingAdd(total, std::max(target, note.duration));
    }
    const qsizetype firstIndex = indexOfNote(trackNotes, run.first().id, positions);
    const qsizetype lastIndex = indexOfNote(trackNotes, run.last().id, positions);
    if (needed < 1 || firstIndex < 0 || lastIndex < 0)
        return std::nullopt;
    const NoteEvent &first = run.first();
    const NoteEvent &last = run.last();
    const NoteEvent *previous = firstIndex > 0 ? &trackNotes[firstIndex - 1] : nullptr;
    const NoteEvent *next = lastIndex + 1 < trackNotes.size() ? &trackNotes[lastIndex + 1] : nullptr;
    const QString borrow = QStringLiteral("長さを 32分音符に広げる（前後の音から借りる）");
    if (previous && touches(*previous, first) && saturatingSub(previous->duration, needed) >= target) {
        const int64_t start = saturatingSub(first.tick, needed);
        QList<NoteTimingEdit> edits{
            NoteTimingEdit{previous->id, previous->tick, saturatingSub(start, previous->tick)}};
        edits += laidOut(run, start, target);
        return Suggestion{AppLanguage::shared().localized(borrow), Action::setTiming(edits)};
    }
    if (next && touches(last, *next) && saturatingSub(next->duration, needed) >= target) {
        QList<NoteTimingEdit> edits = laidOut(run, first.tick, target);
        const int64_t runEnd = endOf(edits);
        edits.append(NoteTimingEdit{next->id, runEnd, saturatingSub(next->endTick(), runEnd)});
        return Suggestion{AppLanguage::shared().localized(borrow), Action::setTiming(edits)};
    }
    if (!next || saturatingAdd(first.tick, total) <= next->tick) {
        return Suggestion{AppLanguage::shared().localized(QStringLiteral("長さを 32分音符に広げる（後ろの休符を使う）")),
                          Action::setTiming(laidOut(run, first.tick, target))};
    }
    const int64_t start = saturatingSub(last.endTick(), total);
    const int64_t floor = previous ? previous->endTick() : 0;
    if (start < 0 || start < floor)
        return std::nullopt;
    return Suggestion{AppLanguage::shared().localized(QStringLiteral("長さを 32分音符に広げる（前の休符を使う）")),
                      Action::setTiming(laidOut(run, start, target))};
}

} // namespace

QList<NoteEvent> VeryShortNotes::veryShortRun(const NoteEvent &note, const QList<NoteEvent> &trackNotes, int64_t ppq,
                                              const QHash<QUuid, qsizetype> *positions)
{
    const int64_t limit = threshold(ppq);
    const qsizetype index = note.duration < limit ? indexOfNote(trackNotes, note.id, positions) : -1;
    if (index < 0)
        return {note};
    qsizetype first = index;
    while (first > 0 && trackNotes[first - 1].duration < limit && touches(trackNotes[first - 1], trackNotes[first]))
        --first;
    qsizetype last = index;
    while (last + 1 < trackNotes.size() && trackNotes[last + 1].duration < limit
           && touches(trackNotes[last], trackNotes[last + 1]))
        ++last;
    return trackNotes.mid(first, last - first + 1);
}

QList<ValidationIssue::Suggestion> VeryShortNotes::veryShortRunSuggestions(const QList<NoteEvent> &run,
                                                                           const QList<NoteEvent> &trackNotes,
                                                                           int64_t ppq,
                                                                           const QHash<QUuid, qsizetype> *positions)
{
    if (run.isEmpty())
        return {};
    std::optional<Suggestion> merge = mergeSuggestion(run);
    std::optional<Suggestion> lengthen = lengthenRunSuggestion(run, trackNotes, ppq, positions);
    QList<Suggestion> result;
    result.reserve(merge.has_value() + lengthen.has_value());
    if (merge)
        result.append(std::move(*merge));
    if (lengthen)
        result.append(std::move(*lengthen));
    return result;
}

} // namespace orvel
