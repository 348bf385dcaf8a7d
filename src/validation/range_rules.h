#pragma once
#include "validation/validation_context.h"

namespace orvel {

// Pitches so low that NEUTRINO stops, pitches outside the voice's range,
// notes past bar 2000 and phrases longer than 8 seconds.
class RangeRules {
public:
    static void checkTooLow(SongValidationContext &song, TrackValidationContext &track);
    static void checkOutOfRange(SongValidationContext &song, const TrackValidationContext &track);
    static void checkBarLimit(SongValidationContext &song, const TrackValidationContext &track);
    static void checkLongPhrases(SongValidationContext &song, const TrackValidationContext &track);
};

} // namespace orvel
