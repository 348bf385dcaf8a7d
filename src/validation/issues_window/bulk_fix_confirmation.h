#pragma once

#include "model/validation_issue.h"
#include "validation/issues_window/issues_alert.h"

#include <QList>

namespace orvel {

// The question asked before the bulk fix: how many issues it fixes and, for
// the first 20, each issue's message with its one fix.
struct BulkFixConfirmation
{
    static constexpr qsizetype kListedLines = 20;

    // `candidates` are positions in `issues`, each with exactly one suggestion.
    static IssuesAlert make(const QList<ValidationIssue> &issues, const QList<qsizetype> &candidates);
};

} // namespace orvel
