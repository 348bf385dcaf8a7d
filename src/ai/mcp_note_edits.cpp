/*
 * Joins or slurs chosen notes, and works out new velocities for a set of notes. The first edit
 * changes the note list in place, in one pass over the chosen notes by start tick, and drops
 * joined notes only afterwards, so positions stay valid during the pass. The second writes nothing
 * to the track: it checks the arguments, computes one velocity per addressed note and returns only
 * the differences for the caller to apply.
 */
#include "ai/mcp_note_edits.h"

#include "ai/mcp_messages.h"
#include "base/unicode_text.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace orvel {

// The division rounds down, so 480 gives 7 ticks; below 64 it would give 0, hence the floor of 1.
int64_t McpNoteEdits::tieTolerance(int64_t ppq)
{
    return ppq >= 64 ? ppq / 64 : 1;
}

// Indices must be in range and distinct, since a repeated one would be compared with itself.
McpNoteEdits::TieResult McpNoteEdits::tieNotes(NoteList &notes, const QList<qsizetype> &indices,
                                               int64_t tolerance)
{
    TieResult result;
    QList<qsizetype> ordered = indices;
    // Sorts the positions, not the notes; equal ticks fall back to list order, so the outcome
    // doesn't depend on the order of the request.
    std::stable_sort(ordered.begin(), ordered.end(), [&](qsizetype a, qsizetype b) {
        const int64_t ta = std::as_const(notes).at(a).tick;
        const int64_t tb = std::as_const(notes).at(b).tick;
        return ta < tb || (ta == tb && a < b);
    });
    // Maps each joined note to the note that absorbed it. An absorbed note never becomes the
    // anchor, so one lookup finds the survivor.
    QHash<qsizetype, qsizetype> joinedTo;
    if (ordered.isEmpty())
        return result;
    qsizetype anchor = ordered.first();
    for (qsizetype k = 1; k < ordered.size(); ++k) {
        const qsizetype b = ordered.at(k);
        const NoteEvent &a = std::as_const(notes).at(anchor);
        const NoteEvent &next = std::as_const(notes).at(b);
        const int64_t endA = a.endTick();
        int64_t gap = 0;
        if (__builtin_sub_overflow(next.tick, endA, &gap))
            gap = INT64_MAX; // only a hostile song gets here: not neighbours
        // An overlap gives a negative gap and so counts as neighbouring.
        if (gap > tolerance) {
            anchor = b;
            continue;
        }
        if (next.pitch == a.pitch) {
            const int64_t endB = next.endTick();
            NoteEvent joined = a;
            // The slur and breath flags belong to the end of the note, so they come from whichever
            // note ends last. A note lying inside the anchor changes neither its end nor its
            // flags.
            if (endB >= endA) {
                joined.slurToNext = next.slurToNext;
                joined.hasBreathAfter = next.hasBreathAfter;
            }
            joined.duration = std::max(endA, endB) - joined.tick;
            const QString trimmed = UnicodeText::trimmedOfWhitespace(next.lyric);
            if (!next.lyric.isEmpty() && trimmed != QStringLiteral("ー"))
                result.droppedLyrics.append({b, next.lyric});
            joinedTo.insert(b, anchor);
            notes[anchor] = std::move(joined);
            // The anchor stays put, so a run at 0-480, 480-960 and 960-1440 folds into one note of
            // 1440 ticks.
            continue;
        }
        // A pair already slurred without a breath is left alone and not counted.
        if (!(a.slurToNext && !a.hasBreathAfter)) {
            NoteEvent slurred = a;
            slurred.slurToNext = true;
            slurred.hasBreathAfter = false;
            notes[anchor] = std::move(slurred);
            ++result.slurred;
        }
        anchor = b;
    }
    result.merged = joinedTo.size();
    // With four notes and 2 joined to 1, this becomes 0, 1, -1, 2, so a request for 2 and 3 is
    // answered 1 and 2.
    QList<qsizetype> newPosition(notes.size(), -1);
    if (!joinedTo.isEmpty()) {
        NoteList kept;
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (joinedTo.contains(i))
                continue;
            newPosition[i] = kept.size();
            kept.append(std::as_const(notes).at(i));
        }
        notes = std::move(kept);
    } else {
        for (qsizetype i = 0; i < newPosition.size(); ++i)
            newPosition[i] = i;
    }
    for (const qsizetype index : indices)
        result.indices.append(newPosition.at(joinedTo.value(index, index)));
    return result;
}

McpNoteEdits::VelocityPlan McpNoteEdits::velocityPlan(const McpArguments::Args &args,
                                                      const MusicTrack &track, qsizetype noteCount)
{
    const auto has = [&](const char *name) { return McpArguments::find(args, QString::fromLatin1(name)) != nullptr; };
    QList<qsizetype> addressed;
    if (has("indices")) {
        if (has("fromTick") || has("toTick"))
            throw McpArgError{McpError::Code::badRequest, McpMessages::indicesWithWindow()};
        addressed = McpArguments::noteIndexList(args, noteCount, 1, QStringLiteral("直せる"));
    } else {
        addressed = McpArguments::notePositions(track, McpArguments::tickWindow(args));
    }
    // Exactly one mode must be present, which also lets the branches below dereference find()
    // without a null check.
    if (int(has("set")) + int(has("add")) + int(has("ramp")) != 1)
        throw McpArgError{McpError::Code::badRequest, McpMessages::velocityMode()};

    const NoteList &notes = track.notes;
    VelocityPlan plan;
    plan.matched = addressed.size();
    QList<int64_t> velocities;
    velocities.reserve(addressed.size());
    if (has("set")) {
        const QString name = QStringLiteral("set");
        const std::optional<int64_t> value = McpArguments::find(args, name)->asInt();
        if (!value || *value < 1 || *value > 127)
            throw McpArgError{McpError::Code::badRequest, McpMessages::integerRange(name, 1, 127)};
        for (qsizetype i = 0; i < addressed.size(); ++i)
            velocities.append(*value);
    } else if (has("add")) {
        const QString name = QStringLiteral("add");
        const std::optional<int64_t> value = McpArguments::find(args, name)->asInt();
        if (!value || *value < -126 || *value > 126)
            throw McpArgError{McpError::Code::badRequest, McpMessages::integerRange(name, -126, 126)};
        int64_t clamped = 0;
        for (const qsizetype position : addressed) {
            // A stored velocity is not range-checked, so the sum saturates.
            const int64_t old = notes.at(position).velocity;
            int64_t sum = 0;
            if (__builtin_add_overflow(old, *value, &sum))
                sum = *value > 0 ? INT64_MAX : INT64_MIN;
            // 120 plus 10 is stored as 127 and counted as clamped. The count is set even when it
            // is 0, unlike in the other modes.
            const int64_t bounded = std::clamp<int64_t>(sum, 1, 127);
            if (bounded != sum)
                ++clamped;
            velocities.append(bounded);
        }
        plan.clamped = clamped;
    } else {
        const McpJSON::Object *ramp = McpArguments::find(args, QStringLiteral("ramp"))->asObject();
        const auto bound = [&](const char *key) -> std::optional<int64_t> {
            const auto found = ramp->find(QString::fromLatin1(key));
            if (found == ramp->end())
                return std::nullopt;
            const std::optional<int64_t> value = found->second.asInt();
            return value && *value >= 1 && *value <= 127 ? value : std::nullopt;
        };
        // Requiring exactly two keys rejects extra ones, and testing ramp first keeps bound() from
        // dereferencing null.
        const std::optional<int64_t> from = ramp && ramp->size() == 2 ? bound("from") : std::nullopt;
        const std::optional<int64_t> to = ramp && ramp->size() == 2 ? bound("to") : std::nullopt;
        if (!from || !to)
            throw McpArgError{McpError::Code::badRequest, McpMessages::velocityRamp()};
        // Takes the earliest and latest tick, so the ramp follows time, not the order of the
        // positions.
        int64_t lo = 0, hi = 0;
        for (qsizetype k = 0; k < addressed.size(); ++k) {
            const int64_t tick = notes.at(addressed[k]).tick;
            lo = k == 0 ? tick : std::min(lo, tick);
            hi = k == 0 ? tick : std::max(hi, tick);
        }
        for (const qsizetype position : addressed) {
            // From 40 to 100 over ticks 0 to 1920, a note at 480 gets 55. When all notes share one
            // tick the fraction is 0 and each gets the from value.
            const double fraction =
                hi > lo ? double(notes.at(position).tick - lo) / double(hi - lo) : 0.0;
            velocities.append(int64_t(std::round(double(*from) + fraction * double(*to - *from))));
        }
    }
    // Both lists run in parallel. Notes already at their new velocity are left out, though matched
    // still counts them.
    for (qsizetype k = 0; k < addressed.size(); ++k) {
        if (velocities[k] != notes.at(addressed[k]).velocity)
            plan.changes.append({addressed[k], velocities[k]});
    }
    return plan;
}

} // namespace orvel
