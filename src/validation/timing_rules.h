#pragma once
#include "validation/validation_context.h"

namespace orvel {

// Short rests before sung notes, lengths no note value writes, very short
// notes alone and in runs, silent velocities and syllables repeated across
// a slur.
class TimingRules {
public:
    static void checkShortRestBefore(SongValidationContext &song, const TrackValidationContext &track,
                                     qsizetype index);
    static void checkOddLength(SongValidationContext &song, const TrackValidationContext &track, qsizetype index);
    static void checkVeryShortNote(SongValidationContext &song, const TrackValidationContext &track,
                                   qsizetype index);
    static void checkVeryShortRuns(SongValidationContext &song, const TrackValidationContext &track);
    static void checkVelocity(SongValidationContext &song, const TrackValidationContext &track, qsizetype index);
    static void checkSlurRepeat(SongValidationContext &song, const TrackValidationContext &track, qsizetype index);
};

} // namespace orvel
