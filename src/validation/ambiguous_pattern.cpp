/*
 * Maps the ambiguous patterns to their stored names, their Japanese titles and the issue
 * categories they stand for. Reading a name back walks the shared list and compares against the
 * writing function, so each name is spelled in one place only.
 */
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
        // Leaves the switch for the return below it, which gives the function a value on every
        // path.
        break;
    }
    return QStringLiteral("ghostVelocity");
}

std::optional<AmbiguousPattern> ambiguousPatternFromRawValue(const QString &raw)
{
    // A pattern absent from the list could be written but never read back, so a new enumerator has
    // to be added there too.
    for (AmbiguousPattern pattern : allAmbiguousPatterns()) {
        if (rawValue(pattern) == raw)
            return pattern;
    }
    return std::nullopt;
}

const QList<AmbiguousPattern> &allAmbiguousPatterns()
{
    static const QList<AmbiguousPattern> patterns{AmbiguousPattern::invalidYouon, AmbiguousPattern::tieLyricDup,
                                                  AmbiguousPattern::ghostVelocity};
    return patterns;
}

QString descriptionText(AmbiguousPattern pattern)
{
    switch (pattern) {
    case AmbiguousPattern::invalidYouon:
        return QStringLiteral("「あゃ」のように、小さい「ゃゅょ」がつながらない字の後に在る");
    case AmbiguousPattern::tieLyricDup:
        return QStringLiteral("タイでつないだ後ろの音符に、前と同じ歌詞が入っている");
    case AmbiguousPattern::ghostVelocity:
        break;
    }
    return QStringLiteral("強さ 0 の音符（ゴーストノート）");
}

std::optional<AmbiguousPattern> ambiguousPatternOfCategory(ValidationIssue::Category category)
{
    switch (category) {
    case ValidationIssue::Category::invalidYouon:
        return AmbiguousPattern::invalidYouon;
    case ValidationIssue::Category::tieLyricDup:
        return AmbiguousPattern::tieLyricDup;
    case ValidationIssue::Category::ghostVelocity:
        return AmbiguousPattern::ghostVelocity;
    // Categories outside the three give no pattern.
    default:
        return std::nullopt;
    }
}

} // namespace orvel
