#pragma once
// The three kinds of finding the clean-up cannot settle on its own, named
// as the score check's categories of the same names; stored by the name.
#include <QString>

#include <optional>

namespace orvel {

enum class AmbiguousPattern { invalidYouon, tieLyricDup, ghostVelocity };

QString rawValue(AmbiguousPattern pattern);
// The pattern whose name is exactly `raw` (case-sensitive); none otherwise.
std::optional<AmbiguousPattern> ambiguousPatternFromRawValue(const QString &raw);

} // namespace orvel
