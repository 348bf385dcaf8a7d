#pragma once

#include "base/studio_palette.h"
#include "model/validation_issue.h"

#include <QString>

namespace orvel {

// What an issue row shows besides the issue's own texts: the severity mark
// and the symbol of each fix button.
struct IssueRow
{
    // The symbol of a fix by the kind of edit; a sequence shows the symbol
    // of its first plain action, an empty one the generic fix symbol.
    static QString symbolName(const SuggestionAction &action);
    static QString severitySymbol(ValidationIssue::Severity severity);
    static StudioColor severityColor(ValidationIssue::Severity severity);
};

} // namespace orvel
