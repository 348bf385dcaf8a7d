/*
 * Converts a clean-up decision to its text form and back; reading compares with the writer's own
 * output, so both directions share one set of strings.
 */
#include "validation/cleanup_decision.h"

namespace orvel {

QString rawValue(CleanupDecision decision)
{
    switch (decision) {
    case CleanupDecision::ask:
        return QStringLiteral("ask");
    case CleanupDecision::autoFix:
        return QStringLiteral("autoFix");
    case CleanupDecision::autoSkip:
        break;
    }
    return QStringLiteral("autoSkip");
}

std::optional<CleanupDecision> cleanupDecisionFromRawValue(const QString &raw)
{
    for (CleanupDecision decision :
         {CleanupDecision::ask, CleanupDecision::autoFix, CleanupDecision::autoSkip}) {
        if (rawValue(decision) == raw)
            return decision;
    }
    // Matching is exact, so differing case or an empty string ends here.
    return std::nullopt;
}

} // namespace orvel
