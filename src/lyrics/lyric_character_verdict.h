#pragma once

namespace orvel {

// Which kind of foreign character spoils a lyric, in the order the checks
// decide it; the validator picks the kind of its character issue from it.
enum class LyricCharacterVerdict {
    UtauMark = 0,
    LatinOrDigit = 1,
    OtherCharacter = 2,
    FalsettoOrVowelDrop = 3,
    Punctuation = 4,
    InvisibleOnly = 5,
    KanaOnly = 6,
};

} // namespace orvel
