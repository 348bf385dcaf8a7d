/*
 * Checks the two list models behind the issues view and the conversion log against the editor's
 * view model, which feeds them. Tests set live issues, a document or a log on the view model, then
 * read what the list model shows: its rows, its status summary and the signals it sent. The issue
 * model also has to tell, after each rebuild or filter change, which earlier row each new row
 * stands for.
 */
#include "editor/live_check/conversion_log_model.h"
#include "editor/live_check/issue_list_model.h"
#include "editor/editor_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

ValidationIssue issue(ValidationIssue::Severity severity, const QString &message)
{
    ValidationIssue i;
    i.id = ValidationIssue::freshID();
    i.severity = severity;
    i.message = message;
    return i;
}

ConversionLogEntry listEntry(const QString &before, const QString &after)
{
    ConversionLogEntry e;
    e.action = QStringLiteral("歌詞修正");
    e.before = before;
    e.after = after;
    return e;
}

class IssuesListModelsTest : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the language is chosen; the status labels compared
        // below are Japanese.
        EditorFixture::SetUp();
        useJapanese();
    }
};

// A view keeps what it measured for a row that shows alike the row it
// stands for before: the model says which one after each rebuild.
TEST_F(IssuesListModelsTest, EachRebuildSaysWhichRowsStandForRowsBefore)
{
    IssueListModel rows(model());
    const QList<ValidationIssue> first{issue(ValidationIssue::Severity::error, QStringLiteral("E")),
                                       issue(ValidationIssue::Severity::info, QStringLiteral("I1")),
                                       issue(ValidationIssue::Severity::info, QStringLiteral("I2"))};
    model().setLiveIssues(first);
    // Taken after the first list is in, so the later checks count rebuilds from here and do not
    // depend on how many came before.
    const uint64_t revision = rows.rowsRevision();
    // A new check: the same issues under new ids, and one more.
    QList<ValidationIssue> second = first;
    for (ValidationIssue &i : second)
        i.id = ValidationIssue::freshID();
    second.insert(1, issue(ValidationIssue::Severity::warning, QStringLiteral("W")));
    model().setLiveIssues(second);
    EXPECT_EQ(rows.rowsRevision(), revision + 1);
    EXPECT_EQ(rows.rowBefore(0), 0);
    EXPECT_EQ(rows.rowBefore(1), -1);
    EXPECT_EQ(rows.rowBefore(2), 1);
    EXPECT_EQ(rows.rowBefore(3), 2);
    // The list has four rows, so row 4 lies past the end; such a row answers -1, like a new one.
    EXPECT_EQ(rows.rowBefore(4), -1);

    rows.setFilter(IssuesFilter::info);
    EXPECT_EQ(rows.rowsRevision(), revision + 2);
    // The filter leaves I1 and I2, which stood at rows 2 and 3 of the unfiltered list once W had
    // been inserted at 1.
    EXPECT_EQ(rows.rowBefore(0), 2);
    EXPECT_EQ(rows.rowBefore(1), 3);

    // A new song's status leaves the rows as they are.
    model().setDocument(song({track({note(0, 480)}, true)}));
    EXPECT_EQ(rows.rowsRevision(), revision + 2);
}

TEST_F(IssuesListModelsTest, IssueRowsFollowTheLiveIssuesAndTheFilter)
{
    IssueListModel rows(model());
    // The tester follows the model's signals through the whole test and aborts on the first
    // inconsistency, so each change below also checks that rows are announced properly.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(rows.summary().statusLabel, QStringLiteral("未検査"));

    model().setLiveIssues({issue(ValidationIssue::Severity::error, QStringLiteral("E")),
                           issue(ValidationIssue::Severity::info, QStringLiteral("I1")),
                           issue(ValidationIssue::Severity::info, QStringLiteral("I2"))});
    model().setLiveValidationRan(true);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.data(rows.index(0)).toString(), QStringLiteral("E"));
    EXPECT_EQ(rows.summary().statusLabel, QStringLiteral("エラー"));

    // Created after the issues were set, so it counts just the change of filter.
    QSignalSpy summaries(&rows, &IssueListModel::summaryChanged);
    rows.setFilter(IssuesFilter::info);
    EXPECT_EQ(summaries.count(), 1);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.issueAt(1).message, QStringLiteral("I2"));
    // The summary counts the whole list, not the filtered rows: the error is hidden by the info
    // filter and still counted.
    EXPECT_EQ(rows.summary().errorCount, 1);

    // A new song renews the status but keeps the rows.
    model().setDocument(song({track({note(0, 480)}, true)}));
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_TRUE(rows.summary().statusText.contains(QStringLiteral("エラー 1")));

    // A real check rebuilds the rows; the muted track's note is a warning.
    model().refreshNoteIssues();
    // The info filter is still set, so the warning from the check is hidden until the filter goes
    // back to all.
    EXPECT_EQ(rows.rowCount(), 0);
    rows.setFilter(IssuesFilter::all);
    EXPECT_EQ(rows.rowCount(), model().liveIssues().size());
    model().setLiveIssues({});
    // With the issues emptied, the status falls back to what the song itself says: its one track
    // is muted.
    EXPECT_EQ(rows.summary().statusLabel, QStringLiteral("全部消音"));
}

TEST_F(IssuesListModelsTest, LogRowsAreOldestFirstAndGrowByInsertion)
{
    ConversionLogModel rows(model());
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model().setConversionLog({listEntry(QString(), QStringLiteral("あ"))});
    ASSERT_EQ(rows.rowCount(), 1);

    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    // The new log is the old one plus one entry at the end. The model must announce this as an
    // insertion, without a reset; emptying the log further down takes the reset path instead.
    model().setConversionLog(model().conversionLog() + QList<ConversionLogEntry>{listEntry(QStringLiteral("a"), QStringLiteral("b"))});
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.entryAt(0).after, QStringLiteral("あ"));
    EXPECT_EQ(rows.data(rows.index(1), ConversionLogModel::BeforeRole).toString(), QStringLiteral("a"));

    model().setConversionLog({});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(rows.rowCount(), 0);
}

} // namespace
} // namespace orvel
