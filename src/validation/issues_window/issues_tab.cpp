/*
 * Converts between the two tabs and their fixed Japanese texts; the reverse lookup compares
 * against the forward one, so each text is written only once.
 */
#include "validation/issues_window/issues_tab.h"

namespace orvel {

QString rawValue(IssuesTab tab)
{
    return tab == IssuesTab::issues ? QStringLiteral("問題") : QStringLiteral("変換ログ");
}

std::optional<IssuesTab> issuesTabFromRawValue(const QString &raw)
{
    for (IssuesTab tab : allIssuesTabs()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

const QList<IssuesTab> &allIssuesTabs()
{
    static const QList<IssuesTab> all{IssuesTab::issues, IssuesTab::log};
    return all;
}

} // namespace orvel
