#pragma once

#include "base/studio_palette.h"
#include "model/validation_issue.h"
#include "validation/issues_window/issues_filter.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// What the issues tab says about the live issues of the open song: its
// title and number, the status line, the header colour, the empty state and
// which issues the list and the bulk fix take. A pure function of the
// issues, whether a check of the open song has landed (a song just opened
// is unchecked until then, never "no issues"), whether every track with
// notes is muted, whether the song is a blank new project, and the severity
// filter; only the list depends on the filter.
struct IssuesSummary
{
    struct Input
    {
        const QList<ValidationIssue> *issues = nullptr;
        bool checked = false;
        bool allMuted = false;
        bool blankNewProject = false;
        IssuesFilter filter = IssuesFilter::all;
    };

    // The forms the list area takes when it lists nothing. `filteredOut`
    // says the filter hides every issue; the others follow the check.
    enum class EmptyForm { unchecked, muted, clean, filteredOut };
    struct EmptyState
    {
        EmptyForm form = EmptyForm::unchecked;
        QString symbol;
        StudioColor symbolColor = StudioColor::StudioTextTertiary;
        QString title;                    // Japanese key
        std::optional<QString> subtitle;  // Japanese key
    };

    qsizetype errorCount = 0;
    qsizetype warningCount = 0;
    qsizetype infoCount = 0;
    // Positions in the live issues, in their order.
    QList<qsizetype> filtered;
    // Issues with exactly one suggestion and a note id.
    QList<qsizetype> bulkFixCandidates;

    QString statusLabel;                // Japanese key: the issues tab's title
    std::optional<qsizetype> statusCount;
    QString statusText;                 // shown text, in the interface language
    StudioColor headerColor = StudioColor::StudioSuccess;
    EmptyState emptyState;

    static IssuesSummary make(const Input &input);

    static bool isBulkFixCandidate(const ValidationIssue &issue);
    // Only the positions the filter keeps; cheaper than a whole summary on
    // a filter switch.
    static QList<qsizetype> filteredPositions(const QList<ValidationIssue> &issues, IssuesFilter filter);
};

} // namespace orvel
