/*
 * Gives each severity chip a fixed text, finds the chip again from that text, and decides which
 * severities it lets through.
 */
#include "validation/issues_window/issues_filter.h"

namespace orvel {

QString rawValue(IssuesFilter filter)
{
    switch (filter) {
    case IssuesFilter::all:
        return QStringLiteral("全て");
    case IssuesFilter::error:
        return QStringLiteral("エラー");
    case IssuesFilter::warning:
        return QStringLiteral("警告");
    case IssuesFilter::info:
        return QStringLiteral("ヒント");
    }
    return {};
}

std::optional<IssuesFilter> issuesFilterFromRawValue(const QString &raw)
{
    // The search compares against rawValue itself, so a chip's text is written in one place. Only
    // the untranslated key matches: "警告" gives warning, its translation gives none.
    for (IssuesFilter filter : allIssuesFilters()) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

const QList<IssuesFilter> &allIssuesFilters()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QList<IssuesFilter> all{IssuesFilter::all, IssuesFilter::error,
                                         IssuesFilter::warning, IssuesFilter::info};
    return all;
}

bool filterAccepts(IssuesFilter filter, ValidationIssue::Severity severity)
{
    switch (filter) {
    case IssuesFilter::all:
        return true;
    case IssuesFilter::error:
        return severity == ValidationIssue::Severity::error;
    case IssuesFilter::warning:
        return severity == ValidationIssue::Severity::warning;
    case IssuesFilter::info:
        return severity == ValidationIssue::Severity::info;
    }
    return false;
}

} // namespace orvel
