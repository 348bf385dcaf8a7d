#pragma once
#include "validation/validation_context.h"

namespace orvel {

// Whether each lyric can be read, how grave a fault is, too many phonemes on
// one note, and one issue by the kind of characters the lyric holds; and,
// per track, lyrics written in phoneme symbols.
class LyricRules {
public:
    static void checkPhonemeLyrics(SongValidationContext &song, const TrackValidationContext &track);
    static void checkNote(SongValidationContext &song, const TrackValidationContext &track, qsizetype index);
};

} // namespace orvel
