#include "validation/ambiguous_pattern.h"

namespace orvel {

QString rawValue(AmbiguousPattern pattern)
{
    switch (pattern) {
    case AmbiguousPattern::invalidYouon:
        return QStringLiteral("invalidYouon");
    case AmbiguousPattern::tieLyricDup:
        return QStringLiteral("tieLyricDup");
    case AmbiguousPattern::ghostVelocity:
        break;
    }
    return QStringLiteral("ghostVelocity");
}

std::optional<AmbiguousPattern> ambiguousPatternFromRawValue(const QString &raw)
{
    for (AmbiguousPattern pattern : {AmbiguousPattern::invalidYouon, AmbiguousPattern::tieLyricDup,
                                     AmbiguousPattern::ghostVelocity}) {
        if (rawValue(pattern) == raw)
            return pattern;
    }
    return std::nullopt;
}

} // namespace orvel
