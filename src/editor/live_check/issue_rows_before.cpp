/*
 * Pairs the rows of a new issue list with those of the list before it, in two ways. The match()
 * overloads compare what the issues show, through pairRows() and showAlike(), when no pairing is
 * known. rows() and refiltered() compare nothing: they turn known issue positions into row numbers
 * through a reverse table. The functions keep no state, and -1 means a row has no partner.
 */
#include "editor/live_check/issue_rows_before.h"

#include <algorithm>

namespace orvel {

namespace {

// Both texts are alive, so the same characters in the same place are the
// same text; a text built again is compared.
bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Pairs rows 0..count-1 with rows 0..countBefore-1 by `alike`.
template <typename Alike> std::vector<int> pairRows(qsizetype count, qsizetype countBefore, Alike alike)
{
    // Both counters only move forward, so an old row is used at most once and partners rise with
    // the rows. For now A N B and before A B, N meets B, the look ahead finds B one row on, and
    // the result is 0, -1, 1.
    std::vector<int> rows(static_cast<size_t>(count), -1);
    qsizetype row = 0;
    qsizetype rowBefore = 0;
    while (row < count && rowBefore < countBefore) {
        if (alike(row, rowBefore)) {
            rows[static_cast<size_t>(row++)] = static_cast<int>(rowBefore++);
            continue;
        }
        // Rows added, or gone, in a row: the nearest pairing past them, so a
        // run of either costs about twice its length.
        qsizetype past = 1;
        for (; past <= IssueRowsBefore::kReach; ++past) {
            if (row + past < count && alike(row + past, rowBefore)) {
                row += past;
                break;
            }
            // At equal distance an added row is preferred to a gone one, because that test runs
            // first.
            if (rowBefore + past < countBefore && alike(row, rowBefore + past)) {
                rowBefore += past;
                break;
            }
        }
        if (past <= IssueRowsBefore::kReach)
            continue;
        // This row shows otherwise than the one it follows: both are passed.
        ++row;
        // With now A X C and before A B C, X and B are passed together and C still pairs with row
        // 2. Stepping both also makes sure the loop ends.
        ++rowBefore;
    }
    return rows;
}

} // namespace

bool IssueRowsBefore::showAlike(const ValidationIssue &a, const ValidationIssue &b)
{
    // The cheap counts come first. Comparing has_value() here is also what allows b.detail to be
    // read below after testing only a.detail.
    if (a.jumpPlaces.size() != b.jumpPlaces.size() || a.suggestions.size() != b.suggestions.size() ||
        a.detail.has_value() != b.detail.has_value())
        return false;
    return sameText(a.message, b.message) && (!a.detail || sameText(*a.detail, *b.detail));
}

std::vector<int> IssueRowsBefore::match(const QList<ValidationIssue> &beforeIssues, const QList<qsizetype> &before,
                                        const QList<ValidationIssue> &nowIssues, const QList<qsizetype> &now)
{
    return pairRows(now.size(), before.size(), [&](qsizetype row, qsizetype rowBefore) {
        return showAlike(nowIssues[now[row]], beforeIssues[before[rowBefore]]);
    });
}

std::vector<int> IssueRowsBefore::match(const QList<ValidationIssue> &before, const QList<ValidationIssue> &now)
{
    return pairRows(now.size(), before.size(),
                    [&](qsizetype row, qsizetype rowBefore) { return showAlike(now[row], before[rowBefore]); });
}

std::vector<int> IssueRowsBefore::rows(const std::vector<int> &positionsBefore, qsizetype issuesBefore,
                                       const QList<qsizetype> &before, const QList<qsizetype> &now)
{
    // Turns positions into rows: for before 0, 2, 5 out of 6 issues the table is 0, -1, 1, -1, -1,
    // 2. Every position in `before` must be below issuesBefore, as the writes are not checked.
    std::vector<int> rowOf(static_cast<size_t>(issuesBefore), -1);
    for (qsizetype row = 0; row < before.size(); ++row)
        rowOf[static_cast<size_t>(before[row])] = static_cast<int>(row);
    std::vector<int> rows(static_cast<size_t>(now.size()), -1);
    for (qsizetype row = 0; row < now.size(); ++row) {
        const size_t position = static_cast<size_t>(now[row]);
        // An issue without a known partner gives -1, and so does one whose partner was filtered
        // out, since its table entry is still -1.
        const int positionBefore = position < positionsBefore.size() ? positionsBefore[position] : -1;
        if (positionBefore >= 0 && positionBefore < issuesBefore)
            rows[static_cast<size_t>(row)] = rowOf[static_cast<size_t>(positionBefore)];
    }
    return rows;
}

std::vector<int> IssueRowsBefore::refiltered(qsizetype issueCount, const QList<qsizetype> &before,
                                             const QList<qsizetype> &now)
{
    std::vector<int> rowOf(static_cast<size_t>(issueCount), -1);
    for (qsizetype row = 0; row < before.size(); ++row)
        rowOf[static_cast<size_t>(before[row])] = static_cast<int>(row);
    std::vector<int> rows(static_cast<size_t>(now.size()));
    // With before 0, 2, 5 and now 2, 3 the result is 1, -1: issue 2 was in row 1, issue 3 was
    // hidden.
    for (qsizetype row = 0; row < now.size(); ++row)
        rows[static_cast<size_t>(row)] = rowOf[static_cast<size_t>(now[row])];
    return rows;
}

} // namespace orvel
