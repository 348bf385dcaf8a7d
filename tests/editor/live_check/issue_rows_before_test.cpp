/*
 * Checks how rows of a rebuilt issue list are traced back to the rows they stood for before, so
 * that what was measured for a row can be found again. Two ways are covered: matching a new list
 * of issues against the old one by what each issue shows, and mapping rows between two filters
 * over one unchanged list. Both answer with one entry per new row, holding the old row's position
 * or -1 when there is none.
 */
#include "editor/live_check/issue_rows_before.h"

#include <gtest/gtest.h>

#include <numeric>

namespace orvel {
namespace {

// Each call draws a fresh id, so two issues built here with equal texts differ in identity and can
// pair only by what they show. The places lie 480 ticks apart from 0: two places give ticks 0 and
// 480.
ValidationIssue issue(const QString &message, std::optional<QString> detail = std::nullopt, int fixes = 0,
                      int places = 0)
{
    ValidationIssue i;
    i.id = ValidationIssue::freshID();
    i.message = message;
    i.detail = detail;
    for (int k = 0; k < fixes; ++k)
        i.suggestions.append({QStringLiteral("直す"), SuggestionAction()});
    for (int k = 0; k < places; ++k)
        i.jumpPlaces.append({k * 480, std::nullopt});
    return i;
}

// The identity list 0, 1, 2 and so on, which stands for a list shown without a filter, so that row
// positions and issue positions coincide.
QList<qsizetype> everyRow(const QList<ValidationIssue> &issues)
{
    QList<qsizetype> rows(issues.size());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

std::vector<int> matched(const QList<ValidationIssue> &before, const QList<ValidationIssue> &now)
{
    return IssueRowsBefore::match(before, everyRow(before), now, everyRow(now));
}

TEST(IssueRowsBeforeTest, IssuesThatShowAlikeArePaired)
{
    const ValidationIssue plain = issue(QStringLiteral("A"), QStringLiteral("d"), 1, 2);
    ValidationIssue rebuilt = plain;
    rebuilt.id = ValidationIssue::freshID();
    rebuilt.message = QString(QStringLiteral("A")); // the same words, built again
    // Detaching gives the string a buffer of its own, so the comparison has to look at the
    // characters and cannot succeed merely because both strings share data.
    rebuilt.message.detach();
    rebuilt.detail->detach();
    ValidationIssue otherDetail = plain;
    otherDetail.detail = QStringLiteral("e");
    ValidationIssue noDetail = plain;
    noDetail.detail.reset();
    ValidationIssue moreFixes = plain;
    moreFixes.suggestions.append(moreFixes.suggestions.first());
    ValidationIssue morePlaces = plain;
    morePlaces.jumpPlaces.append({960, std::nullopt});
    ValidationIssue otherWords = plain;
    otherWords.message = QStringLiteral("B");
    ValidationIssue elsewhere = plain;
    // Tick, severity and category all differ from the plain issue, yet the pair is expected to
    // count as alike.
    elsewhere.tick = 9600;
    elsewhere.severity = ValidationIssue::Severity::info;
    elsewhere.category = ValidationIssue::Category::noteOverlap;

    const struct
    {
        const char *name;
        const ValidationIssue &other;
        bool alike;
    } cases[] = {
        {"the same issue", plain, true},
        {"built again with the same texts", rebuilt, true},
        {"elsewhere in the song, of another kind", elsewhere, true},
        {"another detail", otherDetail, false},
        {"no detail", noDetail, false},
        {"another fix", moreFixes, false},
        {"another place", morePlaces, false},
        {"another message", otherWords, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IssueRowsBefore::showAlike(plain, c.other), c.alike) << c.name;
}

TEST(IssueRowsBeforeTest, RowsPairInOrderAroundNewAndGoneIssues)
{
    QList<ValidationIssue> before;
    for (int i = 0; i < 40; ++i)
        before.append(issue(QStringLiteral("issue %1").arg(i)));

    // Unchanged: each row is itself.
    std::vector<int> same = matched(before, before);
    for (int row = 0; row < 40; ++row)
        EXPECT_EQ(same[static_cast<size_t>(row)], row);

    // A new issue at the head and one in the middle, two gone after them.
    QList<ValidationIssue> now = before;
    // The removal comes first, while positions still equal issue numbers, so it drops issues 20
    // and 21. The insertion then puts a new issue at 10, and the prepend moves it to 11. Old issue
    // 10 thus ends at row 12 and old issue 19 at row 21, while from row 22 on two added and two
    // removed cancel out and positions agree again.
    now.remove(20, 2);
    now.insert(10, issue(QStringLiteral("new in the middle")));
    now.prepend(issue(QStringLiteral("new at the head")));
    const std::vector<int> rows = matched(before, now);
    ASSERT_EQ(rows.size(), size_t(now.size()));
    EXPECT_EQ(rows[0], -1);
    EXPECT_EQ(rows[11], -1);
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] >= 0)
            EXPECT_TRUE(IssueRowsBefore::showAlike(now[qsizetype(row)], before[rows[row]])) << row;
    }
    EXPECT_EQ(rows[1], 0);
    EXPECT_EQ(rows[12], 10);
    EXPECT_EQ(rows[21], 19);
    EXPECT_EQ(rows[22], 22); // past the two gone
    EXPECT_EQ(rows.back(), 39);

    // Gone for longer than the reach: the rows after are measured afresh,
    // never paired with a row that shows otherwise.
    QList<ValidationIssue> shortened = before.mid(0, 5) + before.mid(5 + IssueRowsBefore::kReach + 1);
    // Issues 5 to 5 + kReach are missing, one more than kReach. The rows before the gap must still
    // pair; for those after it, both -1 and a pair that shows alike are accepted.
    const std::vector<int> far = matched(before, shortened);
    EXPECT_EQ(far[4], 4);
    for (size_t row = 5; row < far.size(); ++row)
        EXPECT_TRUE(far[row] == -1 || IssueRowsBefore::showAlike(shortened[qsizetype(row)], before[far[row]]));
}

TEST(IssueRowsBeforeTest, RowsOfAnotherFilterPairWithTheSameIssue)
{
    const QList<qsizetype> all{0, 1, 2, 3, 4, 5};
    const QList<qsizetype> some{1, 4, 5};
    EXPECT_EQ(IssueRowsBefore::refiltered(6, all, some), (std::vector<int>{1, 4, 5}));
    // The result holds positions in the old row list, not issue numbers: issue 4 was the second
    // row of the filtered list, so row 4 of the full list answers 1.
    EXPECT_EQ(IssueRowsBefore::refiltered(6, some, all), (std::vector<int>{-1, 0, -1, -1, 1, 2}));
}

} // namespace
} // namespace orvel
