/*
 * Builds the confirmation shown before several issues are fixed together, pairing each listed
 * issue's message with the label of its first suggestion.
 */
#include "validation/issues_window/bulk_fix_confirmation.h"

#include "base/app_language.h"

#include <QStringList>

namespace orvel {

IssuesAlert BulkFixConfirmation::make(const QList<ValidationIssue> &issues, const QList<qsizetype> &candidates)
{
    const qsizetype count = candidates.size();
    QStringList lines;
    for (qsizetype i = 0; i < std::min(count, kListedLines); ++i) {
        // Candidates are positions in the issue list, so both must come from the same state of
        // that list.
        const ValidationIssue &issue = issues.at(candidates[i]);
        // An issue without suggestions is still listed, with empty quotes.
        const QString fix = issue.suggestions.isEmpty() ? QString() : issue.suggestions.first().label;
        lines.append(QStringLiteral("・") + issue.message + QStringLiteral(" → 「") + fix + QStringLiteral("」"));
    }
    QString informative = AppLanguage::shared().localized(QStringLiteral("以下の内容で各項目を修正します。よろしいですか？\n\n")) +
                          lines.join(QLatin1Char('\n'));
    // Only the listing is capped; the headline count covers all candidates, including those summed
    // up here.
    if (count > kListedLines)
        informative += localizedFormat(QStringLiteral("\n…ほか %d 件"), count - kListedLines);

    IssuesAlert alert;
    alert.style = IssuesAlert::Style::information;
    alert.message = localizedFormat(QStringLiteral("%d 件の問題をまとめて修正します"), count);
    alert.informative = informative;
    alert.buttons = {{AppLanguage::shared().localized(QStringLiteral("修正する")), IssuesAlert::Role::accept},
                     {AppLanguage::shared().localized(QStringLiteral("キャンセル")), IssuesAlert::Role::reject}};
    return alert;
}

} // namespace orvel
