/*
 * Checks that the log's list model tells its views as little as needed when setLines() hands it
 * the whole log again. Lines that continue the present ones arrive as inserted rows, anything else
 * resets the list, and an equal log sends neither signal. The signal spies count these outcomes
 * over a test.
 */
#include "synthesis/synthesis_log_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvel {
namespace {

class SynthesisLogModelTest : public ::testing::Test {
  protected:
    // Declared first because the tester and the spies are built on its address, and so destroyed
    // last.
    SynthesisLogModel model;
    // Watches every change and aborts the run if the model breaks Qt's rules for item models.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
    QSignalSpy reset{&model, &QAbstractItemModel::modelReset};
};

TEST_F(SynthesisLogModelTest, LinesAddedAtTheEndAreInsertedRows)
{
    model.setLines({QStringLiteral("start")});
    model.setLines({QStringLiteral("start"), QStringLiteral("[STDERR] oops"),
                    QStringLiteral("✓ done")});
    // The first call filled an empty list, which is also an insertion. The second signal's
    // arguments are the parent, then the first and last new row, here 1 and 2.
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 1);
    EXPECT_EQ(inserted[1][2].toInt(), 2);
    EXPECT_EQ(reset.size(), 0);

    ASSERT_EQ(model.rowCount(), 3);
    const QModelIndex second = model.index(1);
    EXPECT_EQ(second.data().toString(), QStringLiteral("[STDERR] oops")); // prefix kept
    // Numbers count from 1, so row 1 shows 2.
    EXPECT_EQ(second.data(SynthesisLogModel::NumberRole).toInt(), 2);
    EXPECT_EQ(second.data(SynthesisLogModel::KindRole).toInt(), int(LogLineKind::Error));
    EXPECT_EQ(model.index(2).data(SynthesisLogModel::KindRole).toInt(),
              int(LogLineKind::Success));

    // The same log again changes nothing.
    model.setLines(model.lines());
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(reset.size(), 0);
}

TEST_F(SynthesisLogModelTest, ReplacedOrClearedLinesResetTheList)
{
    const QStringList first{QStringLiteral("a"), QStringLiteral("b")};
    model.setLines(first);
    // A new run's log that happens to be longer but starts differently.
    model.setLines({QStringLiteral("x"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    // A shorter log.
    model.setLines({QStringLiteral("x")});
    EXPECT_EQ(reset.size(), 2);
    EXPECT_EQ(model.rowCount(), 1);
    model.setLines({});
    EXPECT_EQ(reset.size(), 3);
    EXPECT_EQ(model.rowCount(), 0);
    // An empty list has no row 0, so the index is invalid and so is its data.
    EXPECT_FALSE(model.index(0).data().isValid());
}

} // namespace
} // namespace orvel
