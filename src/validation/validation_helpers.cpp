#include "validation/validation_helpers.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/run_sort.h"
#include "validation/rule_predicates.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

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

namespace {

// Sorts (tick, position) pairs: the position keeps notes on one tick in
// list order. Sorting these small keys and then moving each note once into
// its place costs far less than a stable sort that moves whole notes again
// on every merge; and a track out of order is nearly always only a few
// notes out of place (an edit, a pass that split notes), which the keys'
// sort takes in one pass.
template <typename Notes> std::vector<qsizetype> notesStartOrder(const Notes &notes)
{
    std::vector<std::pair<int64_t, qsizetype>> keys;
    keys.reserve(static_cast<size_t>(notes.size()));
    for (qsizetype i = 0; i < notes.size(); ++i)
        keys.emplace_back(notes.at(i).tick, i);
    sortNearlyOrdered(keys.begin(), keys.end());
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const auto &key : keys)
        order.push_back(key.second);
    return order;
}

} // namespace

std::vector<qsizetype> ValidationHelpers::startOrder(const QList<NoteEvent> &notes)
{
    return notesStartOrder(notes);
}

std::vector<qsizetype> ValidationHelpers::startOrder(const NoteList &notes)
{
    return notesStartOrder(notes);
}

void ValidationHelpers::sortNotesByTick(QList<NoteEvent> &notes)
{
    // Tracks are nearly always stored in order already; looking first
    // through the read-only view leaves a list shared with the song shared.
    if (std::is_sorted(notes.cbegin(), notes.cend(), noteStartsEarlier))
        return;
    const std::vector<qsizetype> order = startOrder(notes);
    QList<NoteEvent> sorted;
    sorted.reserve(notes.size());
    for (const qsizetype at : order)
        sorted.append(std::move(notes[at]));
    notes = std::move(sorted);
}

void ValidationHelpers::sortNotesByTick(NoteList &notes)
{
    const NoteList &held = notes;
    if (std::is_sorted(held.cbegin(), held.cend(), noteStartsEarlier))
        return;
    QList<NoteEvent> sorted;
    sorted.reserve(held.size());
    for (const qsizetype at : startOrder(held))
        sorted.append(held.at(at));
    notes.replaceWith(sorted);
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
    // A long song yields issues by the hundred thousand: sorting small keys
    // and then moving each issue into place once costs far less than a
    // stable sort that moves whole issues many times, and moving them within
    // the list needs no second list as large. The index keeps the sort stable.
    const auto count = static_cast<size_t>(issues.size());
    struct Key
    {
        int severity;
        int64_t tick;
        size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const ValidationIssue &issue = issues[static_cast<qsizetype>(i)];
        keys.push_back({static_cast<int>(issue.severity), issue.tick, i});
    }
    const auto before = [](const Key &a, const Key &b) {
        return std::tie(a.severity, a.tick, a.index) < std::tie(b.severity, b.tick, b.index);
    };
    if (std::is_sorted(keys.cbegin(), keys.cend(), before))
        return;
    std::sort(keys.begin(), keys.end(), before);
    // Position k takes the issue that stood at keys[k].index: each cycle of
    // that permutation is walked once, lifting out only its first issue. An
    // issue is relocatable (see its declaration), so each step is a plain
    // copy of its bytes rather than a move and a destruction.
    static_assert(QTypeInfo<ValidationIssue>::isRelocatable);
    auto *data = reinterpret_cast<std::byte *>(issues.data());
    constexpr size_t size = sizeof(ValidationIssue);
    alignas(ValidationIssue) std::byte lifted[size];
    std::vector<bool> placed(count, false);
    for (size_t start = 0; start < count; ++start) {
        if (placed[start] || keys[start].index == start)
            continue;
        std::memcpy(lifted, data + start * size, size);
        size_t to = start;
        while (true) {
            placed[to] = true;
            const size_t source = keys[to].index;
            if (source == start) {
                std::memcpy(data + to * size, lifted, size);
                break;
            }
            std::memcpy(data + to * size, data + source * size, size);
            to = source;
        }
    }
}

void ValidationHelpers::sortIntsAscending(QList<int64_t> &values) { std::sort(values.begin(), values.end()); }

void ValidationHelpers::sortLyricPairs(QList<std::pair<QString, QString>> &pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

void ValidationHelpers::incrementCount(const QString &key, int64_t by, TextMap<int64_t> &counter)
{
    int64_t &count = counter[key];
    count = saturatingAdd(count, by);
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
