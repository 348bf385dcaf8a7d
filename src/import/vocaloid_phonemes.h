#pragma once

#include <QString>

#include <optional>

namespace orvel {

// The kana that a VOCALOID or Piapro Studio phoneme text spells ("k' i" is
// き, "k a N" is かん), so a phoneme override can be offered as a lyric fix;
// nothing when a symbol or a run of symbols has no kana. The symbols are
// mapped to NEUTRINO's phonemes and spelled through the kana table the lyric
// check uses.
std::optional<QString> kanaFromVocaloidPhonemes(const QString &phonemes);

} // namespace orvel
