#pragma once

#include <QHashFunctions>

namespace orvel {

// Why a note stops NEUTRINO: the lyric rules decide the first four and the
// last, the synthesis gate adds the pitch floor, the bar limit and the
// empty song. The gate names this type as its own Kind.
enum class SynthesisGateKind {
    emptyLyric,
    undefinedLyric,
    macronAfterRest,
    tooManyPhonemes,
    pitchTooLow,
    beyondBarLimit,
    noSungNotes,
    afterStrandedSokuon,
};

} // namespace orvel
