#pragma once

#include <QString>
#include <optional>

namespace orvel {

// VOCALOID's Japanese phoneme symbols ("k' i", "N\\", "4 a"), separated by
// spaces, spelled in kana; none when a symbol cannot be placed.
std::optional<QString> kanaFromVocaloidPhonemes(const QString &phonemes);

} // namespace orvel
