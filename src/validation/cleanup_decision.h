#pragma once
// What the user chose to do with each ambiguous clean-up pattern: ask every
// time, fix it automatically, or skip it; stored by the name.
#include <QString>

#include <optional>

namespace orvel {

enum class CleanupDecision { ask, autoFix, autoSkip };

QString rawValue(CleanupDecision decision);
// The decision whose name is exactly `raw` (case-sensitive); none otherwise.
std::optional<CleanupDecision> cleanupDecisionFromRawValue(const QString &raw);

} // namespace orvel
