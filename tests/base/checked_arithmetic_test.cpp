/*
 * Pins down 64-bit integer helpers at the edges of their range. The checked operations answer
 * nullopt where the exact result does not fit, the saturating ones stop at the nearer limit, and
 * the double conversions do the same or fall back to a given value. Floor division and modulo are
 * tested on negative operands, where C++'s own operators round towards zero.
 */
#include "base/checked_arithmetic.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

TEST(CheckedArithmeticTest, CheckedOperationsRefuseOverflow)
{
    EXPECT_EQ(checkedAdd(2, 3), 5);
    EXPECT_EQ(checkedAdd(kInt64Max, 1), std::nullopt);
    EXPECT_EQ(checkedSub(kInt64Min, 1), std::nullopt);
    // Negating the minimum gives 2^63, one more than the maximum.
    EXPECT_EQ(checkedSub(0, kInt64Min), std::nullopt);
    // The maximum is odd: half of it is 2^62 - 1, which doubles to 2^63 - 2; one more before
    // doubling gives 2^63 and overflows.
    EXPECT_EQ(checkedMul(kInt64Max / 2, 2), kInt64Max - 1);
    EXPECT_EQ(checkedMul(kInt64Max / 2 + 1, 2), std::nullopt);
    EXPECT_EQ(checkedMul(-1, kInt64Min), std::nullopt);
}

TEST(CheckedArithmeticTest, SaturatingOperationsStopAtTheLimits)
{
    EXPECT_EQ(saturatingAdd(kInt64Max, 5), kInt64Max);
    EXPECT_EQ(saturatingAdd(kInt64Min, -5), kInt64Min);
    EXPECT_EQ(saturatingSub(kInt64Min, 5), kInt64Min);
    EXPECT_EQ(saturatingSub(5, kInt64Min), kInt64Max);
    EXPECT_EQ(saturatingMul(kInt64Max, -2), kInt64Min);
    EXPECT_EQ(saturatingMul(kInt64Min, -1), kInt64Max);
    EXPECT_EQ(saturatingMul(-4, -5), 20);
}

TEST(CheckedArithmeticTest, FloorDivisionAndModulo)
{
    EXPECT_EQ(floorDiv(-1, 12), -1);
    EXPECT_EQ(floorDiv(-12, 12), -1);
    EXPECT_EQ(floorDiv(13, 12), 1);
    EXPECT_EQ(floorMod(-1, 12), 11);
    EXPECT_EQ(floorMod(kInt64Min, 12), 4); // -2^63 = -768614336404564651 * 12 + 4
}

TEST(CheckedArithmeticTest, DoubleConversionNeverLeavesTheRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(clampDoubleToInt64(nan, 1, 1000, 7), 7);
    // Infinity takes the fallback 7, not the upper bound 1000.
    EXPECT_EQ(clampDoubleToInt64(inf, 1, 1000, 7), 7);
    EXPECT_EQ(clampDoubleToInt64(2.9, 1, 1000, 0), 2);
    // The fraction is dropped towards zero; a floor would give -4.
    EXPECT_EQ(clampDoubleToInt64(-3.7, -10, 10, 0), -3);
    EXPECT_EQ(saturatingDoubleToInt64(1e300), kInt64Max);
    EXPECT_EQ(saturatingDoubleToInt64(-1e300), kInt64Min);
    EXPECT_EQ(saturatingDoubleToInt64(9.2233720368547758e18), kInt64Max); // 2^63
    EXPECT_EQ(saturatingDoubleToInt64(-9.2233720368547758e18), kInt64Min);
    EXPECT_EQ(saturatingDoubleToInt64(-inf, 3), 3);
}

} // namespace
} // namespace orvel
