#include "validation/validation_helpers.h"

#include "app/app_language.h"
#include "model/checked_arithmetic.h"
#include "validation/rule_predicates.h"

#include <algorithm>

namespace orvel {

const QUuid &ValidationHelpers::placeholderNoteID()
{
    static const QUuid zero;
    return zero;
}

bool ValidationHelpers::isLastNoteID(const QUuid &id, const QList<QUuid> &ids)
{
    return !ids.isEmpty() && ids.last() == id;
}

QList<NoteEvent> ValidationHelpers::notesWithDistinctLyrics(const QList<NoteEvent> &notes)
{
    QSet<QString> seen;
    QList<NoteEvent> result;
    for (const NoteEvent &note : notes) {
        const QString lyric = RulePredicates::trimmedLyric(note.lyric);
        if (seen.contains(lyric))
            continue;
        seen.insert(lyric);
        result.append(note);
    }
    return result;
}

std::optional<NoteEvent> ValidationHelpers::lowestNote(const QList<NoteEvent> &notes)
{
    std::optional<NoteEvent> lowest;
    for (const NoteEvent &note : notes) {
        if (!lowest || note.pitch < lowest->pitch)
            lowest = note;
    }
    return lowest;
}

std::optional<NoteEvent> ValidationHelpers::highestNote(const QList<NoteEvent> &notes)
{
    std::optional<NoteEvent> highest;
    for (const NoteEvent &note : notes) {
        if (!highest || note.pitch > highest->pitch)
            highest = note;
    }
    return highest;
}

void ValidationHelpers::sortNotesByTick(QList<NoteEvent> &notes)
{
    std::stable_sort(notes.begin(), notes.end(), noteStartsEarlier);
}

void ValidationHelpers::sortTempoEventsByTick(QList<std::pair<qsizetype, TempoEvent>> &events)
{
    std::stable_sort(events.begin(), events.end(), [](const auto &a, const auto &b) {
        return a.second.tick != b.second.tick ? a.second.tick < b.second.tick : a.first < b.first;
    });
}

void ValidationHelpers::sortTimeSignaturesByTick(QList<std::pair<qsizetype, TimeSignatureEvent>> &signatures)
{
    std::stable_sort(signatures.begin(), signatures.end(), [](const auto &a, const auto &b) {
        return a.second.tick != b.second.tick ? a.second.tick < b.second.tick : a.first < b.first;
    });
}

void ValidationHelpers::sortIssues(QList<ValidationIssue> &issues)
{
    std::stable_sort(issues.begin(), issues.end(), [](const ValidationIssue &a, const ValidationIssue &b) {
        if (a.severity != b.severity)
            return static_cast<int>(a.severity) < static_cast<int>(b.severity);
        return a.tick < b.tick;
    });
}

void ValidationHelpers::sortIntsAscending(QList<int64_t> &values) { std::sort(values.begin(), values.end()); }

void ValidationHelpers::sortLyricPairs(QList<std::pair<QString, QString>> &pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

void ValidationHelpers::incrementCount(const QString &key, int64_t by, QHash<QString, int64_t> &counter)
{
    counter[key] = saturatingAdd(counter.value(key, 0), by);
}

int64_t ValidationHelpers::countNotesOutOfRange(int64_t shift, const QList<NoteEvent> &notes, int64_t low,
                                                int64_t high)
{
    int64_t count = 0;
    for (const NoteEvent &note : notes) {
        if (note.pitch <= 22)
            continue;
        const int64_t shifted = saturatingAdd(note.pitch, shift);
        if (shifted < low || shifted > high)
            ++count;
    }
    return count;
}

QString ValidationHelpers::problemPlaceLabel(qsizetype trackIndex, int64_t tick, bool showsTrack,
                                             const BarRuler &ruler)
{
    const QString position = ruler.positionLabel(tick);
    if (!showsTrack)
        return position;
    return localizedFormat(QStringLiteral("Tr.%d %@"), static_cast<long long>(trackIndex) + 1, position);
}

const QSet<QString> &ValidationHelpers::songWideLogActions()
{
    static const QSet<QString> actions{
        QStringLiteral("テンポ重複解消"),     QStringLiteral("テンポ異常値補正"),
        QStringLiteral("拍子分母補正"),       QStringLiteral("拍子重複解消"),
        QStringLiteral("冒頭空小節切り詰め"), QStringLiteral("拍子の位置を小節線へ合わせる"),
    };
    return actions;
}

} // namespace orvel
