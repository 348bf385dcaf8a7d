/*
 * Counts the issues by severity in a single pass that also collects the positions for the list and
 * for the bulk fix, then derives the title, number, status line, header colour and empty state.
 * The helpers read the counts from the summary being built, so they may run only after that pass.
 * They also dereference the issue pointer unchecked, which is why a null one is swapped for an
 * empty list first.
 */
#include "validation/issues_window/issues_summary.h"

#include "base/app_language.h"

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;

// The first test that holds wins: an unchecked song beats any count, then the gravest severity
// present names the tab. With 0 errors, 2 warnings and 5 hints the label is "警告". Muting is named
// only when there are no issues.
QString statusLabelFor(const IssuesSummary &s, const IssuesSummary::Input &in)
{
    if (!in.checked)
        return QStringLiteral("未検査");
    if (s.errorCount > 0)
        return QStringLiteral("エラー");
    if (s.warningCount > 0)
        return QStringLiteral("警告");
    if (s.infoCount > 0)
        return QStringLiteral("ヒント");
    if (in.allMuted)
        return QStringLiteral("全部消音");
    return QStringLiteral("問題なし");
}

// Follows the same severity order as the label, so the number belongs to the word beside it: 2
// warnings and 5 hints give 2, not 7.
std::optional<qsizetype> statusCountFor(const IssuesSummary &s, const IssuesSummary::Input &in)
{
    if (!in.checked || in.issues->isEmpty())
        return std::nullopt;
    if (s.errorCount > 0)
        return s.errorCount;
    if (s.warningCount > 0)
        return s.warningCount;
    return s.infoCount;
}

QString statusTextFor(const IssuesSummary &s, const IssuesSummary::Input &in)
{
    const AppLanguage &lang = AppLanguage::shared();
    if (!in.checked)
        return lang.localized(QStringLiteral("まだ検査しておりません"));
    // All three counts are written out, zeros included: "エラー 0 ／ 警告 2 ／ ヒント 5" before translation.
    if (!in.issues->isEmpty()) {
        const QString separator = QStringLiteral(" ／ ");
        return lang.localized(QStringLiteral("エラー")) + QLatin1Char(' ') + QString::number(s.errorCount) +
               separator + lang.localized(QStringLiteral("警告")) + QLatin1Char(' ') +
               QString::number(s.warningCount) + separator + lang.localized(QStringLiteral("ヒント")) +
               QLatin1Char(' ') + QString::number(s.infoCount);
    }
    if (in.allMuted)
        return lang.localized(QStringLiteral("消音のトラックは検査していません"));
    return lang.localized(QStringLiteral("検査しました:問題はございません"));
}

StudioColor headerColorFor(const IssuesSummary &s, const IssuesSummary::Input &in)
{
    if (s.errorCount > 0)
        return StudioColor::StudioDanger;
    // Muting takes the warning colour even with no issue at all, while hints alone leave the
    // success colour.
    if (s.warningCount > 0 || in.allMuted)
        return StudioColor::StudioWarning;
    return StudioColor::StudioSuccess;
}

// Filled in even when the list has rows, so the result has meaning only while `filtered` is empty.
IssuesSummary::EmptyState emptyStateFor(const IssuesSummary::Input &in)
{
    using Form = IssuesSummary::EmptyForm;
    if (!in.checked) {
        return {Form::unchecked, QStringLiteral("questionmark.circle"), StudioColor::StudioTextTertiary,
                QStringLiteral("まだ検査しておりません"),
                QStringLiteral("譜を読み込むか、編集すると検査いたします")};
    }
    // Saying "no issues, ready to synthesise" while the filter merely hides
    // issues of another severity would be wrong, so that case says only that
    // none of this kind exist.
    if (!in.issues->isEmpty()) {
        return {Form::filteredOut, QStringLiteral("checkmark.seal.fill"), StudioColor::StudioSuccess,
                QStringLiteral("この種類の問題はありません"), std::nullopt};
    }
    if (in.allMuted) {
        return {Form::muted, QStringLiteral("speaker.slash"), StudioColor::StudioTextTertiary,
                QStringLiteral("消音のトラックは検査していません"), std::nullopt};
    }
    // A blank new project gets the title alone, without the line that invites the user to go on to
    // synthesis.
    std::optional<QString> subtitle;
    if (!in.blankNewProject)
        subtitle = QStringLiteral("このまま合成へ進めます");
    return {Form::clean, QStringLiteral("checkmark.seal.fill"), StudioColor::StudioSuccess,
            QStringLiteral("問題はありません"), subtitle};
}

} // namespace

bool IssuesSummary::isBulkFixCandidate(const ValidationIssue &issue)
{
    // Two suggestions would need a choice between them, so such an issue stays out of the bulk
    // fix.
    return issue.suggestions.size() == 1 && issue.noteID.has_value();
}

QList<qsizetype> IssuesSummary::filteredPositions(const QList<ValidationIssue> &issues, IssuesFilter filter)
{
    QList<qsizetype> positions;
    // Only the unfiltered list has a size known beforehand; the other filters let it grow as
    // matches turn up.
    positions.reserve(filter == IssuesFilter::all ? issues.size() : 0);
    for (qsizetype i = 0; i < issues.size(); ++i) {
        if (filterAccepts(filter, issues[i].severity))
            positions.append(i);
    }
    return positions;
}

IssuesSummary IssuesSummary::make(const Input &input)
{
    // Static, because the copied input keeps a pointer to it while the helpers run.
    static const QList<ValidationIssue> none;
    Input in = input;
    if (!in.issues)
        in.issues = &none;
    const QList<ValidationIssue> &issues = *in.issues;

    IssuesSummary s;
    s.filtered.reserve(in.filter == IssuesFilter::all ? issues.size() : 0);
    for (qsizetype i = 0; i < issues.size(); ++i) {
        const ValidationIssue &issue = issues[i];
        switch (issue.severity) {
        case Severity::error:
            ++s.errorCount;
            break;
        case Severity::warning:
            ++s.warningCount;
            break;
        case Severity::info:
            ++s.infoCount;
            break;
        }
        if (filterAccepts(in.filter, issue.severity))
            s.filtered.append(i);
        // Tested apart from the filter, so the bulk fix also takes issues that the list is hiding.
        if (isBulkFixCandidate(issue))
            s.bulkFixCandidates.append(i);
    }
    s.statusLabel = statusLabelFor(s, in);
    s.statusCount = statusCountFor(s, in);
    s.statusText = statusTextFor(s, in);
    s.headerColor = headerColorFor(s, in);
    s.emptyState = emptyStateFor(in);
    return s;
}

} // namespace orvel
