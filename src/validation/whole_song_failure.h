#pragma once

#include <QString>

namespace orvel {

// The faults after which NEUTRINO fails on, or stops in, the whole song.
// Their explanations end the details of the issues concerned; for a track
// that will not be sung they are reworded so that they no longer claim the
// whole song fails.
enum class WholeSongFailure {
    unreadableLyric,
    macronAfterRest,
    macronAfterUnreadable,
    strandedSokuon,
    tooManyPhonemes,
    pitchTooLow,
};

class WholeSongFailureText {
public:
    // The Japanese explanation (its own lookup key).
    static QString key(WholeSongFailure failure);
    // The explanation in the interface language.
    static QString explanation(WholeSongFailure failure);
    // The Japanese form for a track that is not synthesised.
    static QString variantKey(WholeSongFailure failure);
    // Every explanation inside the text replaced by its form for a track
    // that is not synthesised, in the order of the enumeration.
    static QString synthesisExplanationVariant(const QString &text);
};

// The spelling the validator frame uses.
inline QString conditionalFailureText(const QString &text)
{
    return WholeSongFailureText::synthesisExplanationVariant(text);
}

} // namespace orvel
