/*
 * Compares, hashes and tick-shifts actions and collects the notes they name, mostly by visiting
 * the payload variant. Sequences recurse through the same functions for each member. Every visitor
 * ends in a generic lambda that takes the remaining cases, so a new case with values, note
 * identifiers or ticks compiles without being handled and must be added to each visitor by hand.
 * Nothing here touches a song: shifting returns a changed copy.
 */
#include "model/suggestion_action.h"

#include "base/checked_arithmetic.h"
#include "model/ticks.h"

#include <limits>
#include <type_traits>

namespace orvel {

namespace {

// The largest tick the song model holds; shifted ticks never pass it.
constexpr int64_t shiftCeiling = tickCeiling;

// Merges the call operators of several lambdas into one visitor. A lambda for the exact payload
// type wins over the generic auto one, wherever it stands in the list.
template <class... Visitors>
struct Overloaded : Visitors...
{
    using Visitors::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang before 17).
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

QSet<QUuid> idSet(const QList<QUuid> &ids)
{
    return QSet<QUuid>(ids.cbegin(), ids.cend());
}

template <class Edit>
QSet<QUuid> editIDs(const QList<Edit> &edits)
{
    QSet<QUuid> ids;
    for (const Edit &edit : edits)
        ids.insert(edit.id);
    return ids;
}

// The seed passed in already contains the case's position, which is what lets the generic lambda
// return it unchanged.
size_t hashPayload(const SuggestionAction::Payload &payload, size_t seed)
{
    using A = SuggestionAction;
    return std::visit(
        Overloaded{
            [seed](const A::SetLyric &p) { return qHashMulti(seed, p.lyric); },
            [seed](const A::SetVelocity &p) { return qHashMulti(seed, p.velocity); },
            [seed](const A::SetLyrics &p) { return qHashMulti(seed, p.edits); },
            [seed](const A::RemoveNotes &p) { return qHashMulti(seed, p.noteIDs); },
            [seed](const A::SetTiming &p) { return qHashMulti(seed, p.edits); },
            [seed](const A::TransposeNotes &p) { return qHashMulti(seed, p.noteIDs, p.semitones); },
            [seed](const A::MoveNotesToNewTrack &p) { return qHashMulti(seed, p.noteIDs, p.trackName); },
            [seed](const A::AddNotes &p) { return qHashMulti(seed, p.track, p.notes); },
            [seed](const A::SetTempos &p) { return qHashMulti(seed, p.from, p.to, p.points); },
            [seed](const A::InsertTime &p) { return qHashMulti(seed, p.atTick, p.length); },
            [seed](const A::SetTimeSignature &p) { return qHashMulti(seed, p.tick, p.numerator, p.denominator); },
            [seed](const A::SetBreath &p) { return qHashMulti(seed, p.noteIDs, p.hasBreath); },
            [seed](const A::SelectTrack &p) { return qHashMulti(seed, p.trackID); },
            [seed](const A::Sequence &p) { return qHashMulti(seed, p.actions); },
            // The cases without a payload hash by their position alone.
            [seed](const auto &) { return seed; },
        },
        payload);
}

} // namespace

// QList's own comparison answers true at once when both lists share their data, which is why the
// points go through std::equal. The form with four iterators also rejects lists of different
// length.
bool operator==(const SuggestionAction::SetTempos &a, const SuggestionAction::SetTempos &b)
{
    return a.from == b.from && a.to == b.to
           && std::equal(a.points.cbegin(), a.points.cend(), b.points.cbegin(), b.points.cend());
}

bool operator==(const SuggestionAction::Sequence &a, const SuggestionAction::Sequence &b)
{
    // Compares member by member in order, coming back here for nested sequences; the same actions
    // in another order are not equal.
    return a.actions == b.actions;
}

bool operator==(const SuggestionAction &a, const SuggestionAction &b)
{
    return a.payload_ == b.payload_;
}

size_t qHash(const SuggestionAction &action, size_t seed) noexcept
{
    // Mixing in the kind first keeps payload-free cases such as removeNote and keepAsIs apart.
    // kind() is the variant's index, so Kind and Payload must keep the same order.
    return hashPayload(action.payload(), qHashMulti(seed, static_cast<int>(action.kind())));
}

QSet<QUuid> SuggestionAction::referencedNoteIDs() const
{
    return std::visit(
        Overloaded{
            [](const SetLyrics &p) { return editIDs(p.edits); },
            [](const SetTiming &p) { return editIDs(p.edits); },
            [](const RemoveNotes &p) { return idSet(p.noteIDs); },
            [](const TransposeNotes &p) { return idSet(p.noteIDs); },
            [](const MoveNotesToNewTrack &p) { return idSet(p.noteIDs); },
            [](const SetBreath &p) { return idSet(p.noteIDs); },
            [](const Sequence &p) {
                // A note named by several members appears once in the result.
                QSet<QUuid> ids;
                for (const SuggestionAction &member : p.actions)
                    ids.unite(member.referencedNoteIDs());
                return ids;
            },
            [](const auto &) { return QSet<QUuid>(); },
        },
        payload_);
}

int64_t SuggestionAction::shiftedTick(int64_t tick, int64_t fromTick, int64_t delta)
{
    // With fromTick 960 and delta 240, tick 959 stays and 960 becomes 1200. This test comes before
    // the clamp, so a tick before fromTick is returned exactly as given.
    if (tick < fromTick)
        return tick;
    const std::optional<int64_t> moved = checkedAdd(tick, delta);
    // The sum left the int64_t range, so the sign of delta tells which end to hold at.
    if (!moved)
        return delta > 0 ? shiftCeiling : 0;
    // Removing more time than lies before a tick stops at zero: 1200 with delta -2000 would be
    // -800 and becomes 0.
    return std::clamp<int64_t>(*moved, 0, shiftCeiling);
}

SuggestionAction SuggestionAction::shiftingTicks(int64_t fromTick, int64_t delta) const
{
    const auto shift = [fromTick, delta](int64_t tick) { return shiftedTick(tick, fromTick, delta); };
    // A copy, so this action keeps its ticks; the mutable loops below detach the copy's lists
    // before writing.
    Payload moved = payload_;
    std::visit(
        Overloaded{
            [&](SetTiming &p) {
                for (NoteTimingEdit &edit : p.edits)
                    edit.tick = shift(edit.tick);
            },
            [&](AddNotes &p) {
                for (NoteSpec &note : p.notes)
                    note.tick = shift(note.tick);
            },
            [&](SetTempos &p) {
                // The two ends move independently, so time inserted between them widens the range:
                // 480 to 1920, with 240 inserted at 960, becomes 480 to 2160. InsertTime below
                // moves only its position and keeps its length.
                p.from = shift(p.from);
                p.to = shift(p.to);
                for (TempoPoint &point : p.points)
                    point.tick = shift(point.tick);
            },
            [&](InsertTime &p) { p.atTick = shift(p.atTick); },
            [&](SetTimeSignature &p) { p.tick = shift(p.tick); },
            [&](Sequence &p) {
                for (SuggestionAction &member : p.actions)
                    member = member.shiftingTicks(fromTick, delta);
            },
            [](auto &) {},
        },
        moved);
    return moved;
}

} // namespace orvel
