#pragma once
#include "validation/validation_context.h"

namespace orvel {

// Where the monophonic preparation will silently drop notes that start
// together, or cut a note that still sounds when the next sung note starts.
class ChordOverlapRules {
public:
    // At the first note of every group of notes on one tick.
    static void checkChord(SongValidationContext &song, const TrackValidationContext &track, qsizetype index);
    // Once per track.
    static void checkOverlaps(SongValidationContext &song, const TrackValidationContext &track);
};

} // namespace orvel
