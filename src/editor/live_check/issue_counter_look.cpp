/*
 * Counts errors and warnings once in of(), and derives the symbol, colours, badge and help text
 * from those two counts alone. Each getter tests errors before warnings, so they agree with each
 * other: 1 error and 4 warnings give the filled danger symbol and a badge of 5.
 */
#include "editor/live_check/issue_counter_look.h"

#include "base/app_language.h"

namespace orvel {

IssueCounterLook IssueCounterLook::of(const QList<ValidationIssue> &issues)
{
    IssueCounterLook look;
    for (const ValidationIssue &issue : issues) {
        if (issue.severity == ValidationIssue::Severity::error)
            ++look.errorCount;
        else if (issue.severity == ValidationIssue::Severity::warning)
            ++look.warningCount;
    }
    return look;
}

QString IssueCounterLook::symbol() const
{
    if (errorCount > 0)
        return QStringLiteral("exclamationmark.bubble.fill");
    if (warningCount > 0)
        return QStringLiteral("exclamationmark.bubble");
    return QStringLiteral("checkmark.bubble");
}

StudioColor IssueCounterLook::symbolColor() const
{
    if (errorCount > 0)
        return StudioColor::StudioDanger;
    if (warningCount > 0)
        return StudioColor::StudioWarning;
    return StudioColor::StudioSuccess;
}

std::optional<qsizetype> IssueCounterLook::badgeCount() const
{
    // Warnings stay in the number even when errors decide the colour.
    const qsizetype total = errorCount + warningCount;
    if (total == 0)
        return std::nullopt;
    return total;
}

StudioColor IssueCounterLook::badgeColor() const
{
    // With both counts at 0 this still gives the warning colour, but badgeCount() is then empty
    // and there is no number to paint.
    return errorCount > 0 ? StudioColor::StudioDanger : StudioColor::StudioWarning;
}

QString IssueCounterLook::helpText() const
{
    if (errorCount > 0)
        return localizedFormat("問題一覧（%d エラー / %d 警告）", static_cast<long long>(errorCount),
                               static_cast<long long>(warningCount));
    if (warningCount > 0)
        return localizedFormat("問題一覧（%d 警告）", static_cast<long long>(warningCount));
    return AppLanguage::shared().localized(QStringLiteral("問題一覧（問題なし）"));
}

} // namespace orvel
