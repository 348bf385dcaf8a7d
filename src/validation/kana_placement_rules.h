#pragma once
#include "validation/validation_context.h"

namespace orvel {

// Kana that are only sung together with a neighbour (small kana, "ー", "っ"),
// kana NEUTRINO's table does not hold, and small ya, yu, yo that do not
// combine with the kana before them.
class KanaPlacementRules {
public:
    // Sung notes only.
    static void checkStandalone(SongValidationContext &song, const TrackValidationContext &track, qsizetype index);
    // Every note.
    static void checkUnreadableKana(SongValidationContext &song, const TrackValidationContext &track,
                                    qsizetype index);
    static void checkSmallKana(SongValidationContext &song, const TrackValidationContext &track, qsizetype index);
};

} // namespace orvel
