#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// The two tabs of the issues window, in the order they are shown; the raw
// value is the tab's Japanese title and its identity.
enum class IssuesTab { issues, log };

QString rawValue(IssuesTab tab);
// Exactly the two raw values; none for any other text.
std::optional<IssuesTab> issuesTabFromRawValue(const QString &raw);
const QList<IssuesTab> &allIssuesTabs();

} // namespace orvel
