/*
 * Merges the tempo and metre marks recorded by the parts into two song-wide lists sorted by tick.
 * Both builders work alike: they move marks with shiftedTick(), settle clashes in a map keyed by
 * the moved tick, make sure something stands at the start, and fold away events that change
 * nothing.
 */
#include "import/musicxml/tempo_map_builder.h"

#include "base/checked_arithmetic.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "model/ticks.h"

#include <QMap>

namespace orvel {

int64_t TempoMapBuilder::shiftedTick(const MusicXMLParserState &state, int64_t tick, int64_t part)
{
    // A mark at the very start stays there whatever the shift, so the song's opening tempo and
    // metre are not pushed later.
    if (tick < 1 || part < 0 || part >= state.parts.size())
        return tick;
    const int64_t shift = state.parts[part].pickupShift;
    const auto sum = checkedAdd(tick, shift);
    // On overflow the sign of the shift tells which end of the range was passed.
    if (!sum)
        return shift > 0 ? tickCeiling : 0;
    return std::clamp<int64_t>(*sum, 0, tickCeiling);
}

QList<TempoEvent> TempoMapBuilder::buildTempoMap(const MusicXMLParserState &state)
{
    QMap<int64_t, TempoRec> chosen;
    for (const TempoRec &rec : state.tempoRecs) {
        TempoRec shifted = rec;
        shifted.tick = shiftedTick(state, rec.tick, rec.part);
        const auto found = chosen.find(shifted.tick);
        if (found == chosen.end()) {
            chosen.insert(shifted.tick, shifted);
            continue;
        }
        const bool lowerPart = shifted.part < found->part;
        const bool samePart = shifted.part == found->part;
        // Within one part the later record wins, unless it would replace a sound tempo with
        // another kind: sound 90 then sound 96 gives 96, but sound 90 then a non-sound 100 keeps
        // 90.
        if (lowerPart || (samePart && !(found->fromSound && !shifted.fromSound)))
            *found = shifted;
    }
    QList<TempoEvent> events;
    for (const TempoRec &rec : chosen)
        events.append(TempoEvent{rec.tick, rec.bpm});
    if (events.isEmpty() || events.first().tick >= 1)
        events.prepend(TempoEvent{0, 120.0});
    QList<TempoEvent> folded;
    // 120 at tick 0, 120 at 960 and 90 at 1920 fold to 120 at 0 and 90 at 1920. The default put in
    // front takes part too, so it can absorb a first recorded 120.
    for (const TempoEvent &event : events) {
        if (folded.isEmpty() || folded.last().bpm != event.bpm)
            folded.append(event);
    }
    return folded;
}

QList<TimeSignatureEvent> TempoMapBuilder::buildTimeSignatures(const MusicXMLParserState &state)
{
    if (state.tsRecs.isEmpty())
        return {TimeSignatureEvent{0, 4, 4}};
    int64_t p0 = state.tsRecs.first().part;
    for (const TSRec &rec : state.tsRecs)
        p0 = std::min(p0, rec.part);
    QMap<int64_t, std::pair<int64_t, int64_t>> byTick;
    for (const TSRec &rec : state.tsRecs) {
        // Marks of other parts are dropped even at ticks where this part states nothing. Of two
        // marks at one tick the later replaces the earlier.
        if (rec.part == p0)
            byTick.insert(shiftedTick(state, rec.tick, p0), {rec.numerator, rec.denominator});
    }
    QList<TimeSignatureEvent> events;
    for (auto it = byTick.cbegin(); it != byTick.cend(); ++it)
        events.append(TimeSignatureEvent{it.key(), it.value().first, it.value().second});
    if (events.isEmpty() || events.first().tick >= 1)
        events.prepend(TimeSignatureEvent{0, 4, 4});
    QList<TimeSignatureEvent> folded;
    for (const TimeSignatureEvent &event : events) {
        if (folded.isEmpty() || folded.last().numerator != event.numerator ||
            folded.last().denominator != event.denominator)
            folded.append(event);
    }
    return folded;
}

} // namespace orvel
