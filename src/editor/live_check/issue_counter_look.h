#pragma once

#include "base/studio_palette.h"
#include "model/validation_issue.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// How the toolbar's issue counter looks for the live issues: errors win over
// warnings, and info issues are not counted at all.
struct IssueCounterLook
{
    qsizetype errorCount = 0;
    qsizetype warningCount = 0;

    static IssueCounterLook of(const QList<ValidationIssue> &issues);

    QString symbol() const;
    StudioColor symbolColor() const;
    // The badge's number (errors plus warnings), none when both are 0.
    std::optional<qsizetype> badgeCount() const;
    StudioColor badgeColor() const;
    // Help text and accessible name, in the interface language.
    QString helpText() const;

    friend bool operator==(const IssueCounterLook &, const IssueCounterLook &) = default;
};

} // namespace orvel
