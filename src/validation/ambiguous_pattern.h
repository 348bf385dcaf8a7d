#pragma once
// The three kinds of finding the clean-up cannot settle on its own, named
// as the score check's categories of the same names; stored by the name.
#include "model/validation_issue.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

enum class AmbiguousPattern { invalidYouon, tieLyricDup, ghostVelocity };

QString rawValue(AmbiguousPattern pattern);
// The pattern whose name is exactly `raw` (case-sensitive); none otherwise.
std::optional<AmbiguousPattern> ambiguousPatternFromRawValue(const QString &raw);

// The three in declaration order.
const QList<AmbiguousPattern> &allAmbiguousPatterns();
// The pattern's title wherever it is shown and the stem of the label of its
// automatic fix: a Japanese key, looked up where it is shown.
QString descriptionText(AmbiguousPattern pattern);
// The pattern an issue of this category stands for; none for the others.
std::optional<AmbiguousPattern> ambiguousPatternOfCategory(ValidationIssue::Category category);

} // namespace orvel
