#include "base/wrap_row.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Three leading items and one trailing, spaced 8, lines 4 apart.
const QList<QSize> kSizes = {{60, 20}, {30, 20}, {50, 30}, {70, 20}};
constexpr qsizetype kFirstTrailing = 3;

QList<QRect> placed(int width)
{
    return WrapRow{8, 4}.place(kSizes, kFirstTrailing, width);
}

TEST(WrapRowTest, OneLineWhileItFitsWithTheTrailingItemAtTheEnd)
{
    // 60 + 30 + 50 + 70 and three gaps of 8: 234.
    EXPECT_EQ(WrapRow({8, 4}).oneLine(kSizes), QSize(234, 30));
    for (int width : {234, 400}) {
        const QList<QRect> rects = placed(width);
        EXPECT_EQ(rects[0], QRect(0, 5, 60, 20)) << width;
        EXPECT_EQ(rects[1], QRect(68, 5, 30, 20)) << width;
        EXPECT_EQ(rects[2], QRect(106, 0, 50, 30)) << width; // the tallest sets the line
        EXPECT_EQ(rects[3], QRect(width - 70, 5, 70, 20)) << width;
        EXPECT_EQ(WrapRow({8, 4}).height(kSizes, kFirstTrailing, width), 30);
    }
}

// Where the line is too short the row breaks between items rather than
// squeezing one: the trailing item keeps to the right edge, beside the
// last leading line when there is room for it, else on a line of its own;
// the leading items flow from the left, one too wide for the row alone.
TEST(WrapRowTest, BreaksBetweenItemsWhenTheLineIsTooShort)
{
    const struct {
        int width;
        QList<QRect> rects;
        int height;
    } cases[] = {
        // The leading three fit (156); the trailing one goes below.
        {200, {{0, 5, 60, 20}, {68, 5, 30, 20}, {106, 0, 50, 30}, {130, 34, 70, 20}}, 54},
        // The leading ones take two lines; the trailing one fits beside the second.
        {140, {{0, 0, 60, 20}, {68, 0, 30, 20}, {0, 24, 50, 30}, {70, 29, 70, 20}}, 54},
        // Each on its own line; the 70-wide trailing item at the right edge.
        {75, {{0, 0, 60, 20}, {0, 24, 30, 20}, {0, 48, 50, 30}, {5, 82, 70, 20}}, 102},
        // Narrower than an item: it keeps its width on a line of its own.
        {40, {{0, 0, 60, 20}, {0, 24, 30, 20}, {0, 48, 50, 30}, {0, 82, 70, 20}}, 102},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(placed(c.width), c.rects) << c.width;
        EXPECT_EQ(WrapRow({8, 4}).height(kSizes, kFirstTrailing, c.width), c.height) << c.width;
    }
}

TEST(WrapRowTest, RowsOfOnlyLeadingOrOnlyTrailingItems)
{
    const QList<QSize> two = {{50, 10}, {50, 10}};
    const WrapRow row{10, 2};
    EXPECT_EQ(row.place(two, 2, 200), (QList<QRect>{{0, 0, 50, 10}, {60, 0, 50, 10}}));
    EXPECT_EQ(row.place(two, 0, 200), (QList<QRect>{{90, 0, 50, 10}, {150, 0, 50, 10}}));
    EXPECT_EQ(row.place(two, 0, 80), (QList<QRect>{{30, 0, 50, 10}, {30, 12, 50, 10}}));
    EXPECT_TRUE(row.place({}, 0, 100).isEmpty());
    EXPECT_EQ(row.height({}, 0, 100), 0);
}

} // namespace
} // namespace orvel
