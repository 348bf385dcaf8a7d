/*
 * Checks a list of row heights that tells where a row starts and which row lies at a vertical
 * position. The tests build rows by appending, then compare tops, totals and lookups with sums
 * worked by hand, also after a height is changed or rows are cut off the end.
 */
#include "synthesis/log_row_offsets.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

LogRowOffsets rowsOf(std::initializer_list<int> heights)
{
    LogRowOffsets rows;
    for (const int height : heights)
        rows.append(height);
    return rows;
}

TEST(LogRowOffsetsTest, RowsAreFoundByHeightAtTheirEdges)
{
    const LogRowOffsets rows = rowsOf({20, 40, 20});
    EXPECT_EQ(rows.total(), 80);
    EXPECT_EQ(rows.top(1), 20);
    EXPECT_EQ(rows.height(1), 40);
    // A row owns its top edge but not its bottom one: y 59 is still row 1, y 60 is row 2. Outside
    // the rows rowAt finds nothing, while firstRowBelow gives 0 above them and the count, 3, past
    // the end.
    const struct {
        int y;
        std::optional<qsizetype> row;
        qsizetype firstBelow;
    } cases[] = {
        {-1, std::nullopt, 0}, {0, 0, 0},  {19, 0, 0}, {20, 1, 1},
        {59, 1, 1},            {60, 2, 2}, {79, 2, 2}, {80, std::nullopt, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rows.rowAt(c.y), c.row) << c.y;
        EXPECT_EQ(rows.firstRowBelow(c.y), c.firstBelow) << c.y;
    }
    EXPECT_EQ(LogRowOffsets().rowAt(0), std::nullopt);
    EXPECT_EQ(LogRowOffsets().total(), 0);
}

TEST(LogRowOffsetsTest, AChangedRowMovesOnlyTheRowsAfterIt)
{
    LogRowOffsets rows = rowsOf({20, 20, 20, 20});
    rows.setHeight(1, 45); // a line wraps anew
    EXPECT_EQ(rows.top(1), 20);
    EXPECT_EQ(rows.top(2), 65);
    EXPECT_EQ(rows.top(3), 85);
    EXPECT_EQ(rows.total(), 105);
    rows.setHeight(1, 20);
    EXPECT_EQ(rows.total(), 80);

    rows.truncate(2); // lines measured again from the third on
    rows.append(30);
    EXPECT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.top(2), 40);
    EXPECT_EQ(rows.total(), 70);
    rows.truncate(10);
    EXPECT_EQ(rows.count(), 3);

    rows.append(-5); // never a negative height
    // The row of height 0 begins and ends at 70, so no y falls inside it.
    EXPECT_EQ(rows.height(3), 0);
    EXPECT_EQ(rows.rowAt(69), 2);
    EXPECT_EQ(rows.rowAt(70), std::nullopt);
}

} // namespace
} // namespace orvel
