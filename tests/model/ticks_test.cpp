/*
 * Checks the clamps that turn a double into an integer and the depth counter for XML text. The
 * clamps meet NaN, infinities, fractions and values far out of range; the counter meets whole,
 * cut-off and very deep input.
 */
#include "model/ticks.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

constexpr double kTicksNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTicksInf = std::numeric_limits<double>::infinity();

TEST(TicksTest, ClampToIntTable)
{
    // Finite values lose their fraction toward zero and end within the bounds: -3.7 gives -3,
    // while 0.5 is raised to the lower bound 1.
    struct Case {
        double value;
        int64_t lower, upper, expected;
    };
    const Case cases[] = {
        {kTicksNaN, 1, 1000, 0}, // 0 even outside the bounds
        {kTicksInf, 1, 1000, 0}, {-kTicksInf, 1, 1000, 0},    {2.9, 1, 1000, 2},       {-3.7, -10, 10, -3},
        {0.5, 1, 1000, 1},  {1e300, 1, 1000, 1000}, {1000.0, 1, 1000, 1000}, {-1e300, -5, 5, -5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clampToInt(c.value, c.lower, c.upper), c.expected) << c.value;
}

TEST(TicksTest, ClampTo127AndTickRange)
{
    EXPECT_EQ(clampTo127(kTicksInf), 0);
    EXPECT_EQ(clampTo127(kTicksNaN), 0);
    EXPECT_EQ(clampTo127(-1.0), 0);
    EXPECT_EQ(clampTo127(126.99), 126);
    EXPECT_EQ(clampTo127(127.0), 127);
    EXPECT_EQ(clampTo127(1e20), 127);
    EXPECT_EQ(clampToTickRange(kTicksInf), 0);
    EXPECT_EQ(clampToTickRange(1e30), tickCeiling);
    EXPECT_EQ(clampToTickRange(479.9), 479);
}

TEST(TicksTest, XmlElementDepth)
{
    EXPECT_EQ(xmlElementDepth("<a><b/><c></c></a>"), 2);
    // A tag cut off before its `>` adds no depth.
    EXPECT_EQ(xmlElementDepth("<a"), 0);
    EXPECT_EQ(xmlElementDepth("<"), 0);
    // Neither the declaration nor the `<x>` inside the comment counts, which leaves r and s.
    EXPECT_EQ(xmlElementDepth("<?xml version=\"1.0\"?><!-- <x> --><r><s/></r>"), 2);
    QByteArray deep;
    for (int i = 0; i < 600; ++i)
        deep += "<e>";
    EXPECT_EQ(xmlElementDepth(deep), 513); // stops once above the limit
    QByteArray exactly512;
    for (int i = 0; i < 512; ++i)
        exactly512 += "<e>";
    EXPECT_EQ(xmlElementDepth(exactly512), 512);
}

} // namespace
} // namespace orvel
