#pragma once

#include "model/validation_issue.h"

#include <QList>

#include <vector>

namespace orvel {

// Which rows of an issue list stand for rows of the list before it: a new
// check lists nearly every issue again, most of them as the very same
// values, among a few new ones and without a few old ones. Rows are paired
// in order, as a line-by-line comparison of two texts pairs lines, looking
// a few rows ahead on either side past rows added or gone, so a view keeps
// what it measured for them and measures only the rest.
struct IssueRowsBefore
{
    // How many rows added, or gone, in a row are looked past.
    static constexpr qsizetype kReach = 16;

    // For each row of `now` (positions in `nowIssues`), the row of `before`
    // (positions in `beforeIssues`) it was paired with, or -1.
    static std::vector<int> match(const QList<ValidationIssue> &beforeIssues, const QList<qsizetype> &before,
                                  const QList<ValidationIssue> &nowIssues, const QList<qsizetype> &now);
    // The same for whole lists: for each issue of `now`, the position of its
    // partner in `before`, or -1.
    static std::vector<int> match(const QList<ValidationIssue> &before, const QList<ValidationIssue> &now);
    // The rows of `before` and `now` (positions in two lists of issues) that
    // stand for each other, from the partner of each issue
    // (`positionsBefore`, positions in the list of `issuesBefore` issues).
    static std::vector<int> rows(const std::vector<int> &positionsBefore, qsizetype issuesBefore,
                                 const QList<qsizetype> &before, const QList<qsizetype> &now);
    // For the same issues filtered otherwise: each row of `now` with the row
    // of `before` that showed the same issue, or -1.
    static std::vector<int> refiltered(qsizetype issueCount, const QList<qsizetype> &before,
                                       const QList<qsizetype> &now);
    // Whether two issues show the same texts with as many places and fixes,
    // which is all a row's size follows from.
    static bool showAlike(const ValidationIssue &a, const ValidationIssue &b);
};

} // namespace orvel
