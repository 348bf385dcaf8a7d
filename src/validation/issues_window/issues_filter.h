#pragma once

#include "model/validation_issue.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// The severity chips of the issues list, in the order they are shown. The
// raw value is the chip's Japanese text (its lookup key) and its identity.
enum class IssuesFilter { all, error, warning, info };

QString rawValue(IssuesFilter filter);
// Exactly the four raw values; none for any other text.
std::optional<IssuesFilter> issuesFilterFromRawValue(const QString &raw);
const QList<IssuesFilter> &allIssuesFilters();
bool filterAccepts(IssuesFilter filter, ValidationIssue::Severity severity);

} // namespace orvel
