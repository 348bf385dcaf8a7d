#pragma once
#include "validation/validation_context.h"

namespace orvel {

// NEUTRINO refuses a sung note without a lyric: one error per such note,
// with a join to the note it continues, the previous vowel, or a rest.
class EmptyLyricRule {
public:
    static void check(SongValidationContext &song, const TrackValidationContext &track, qsizetype index);
};

} // namespace orvel
