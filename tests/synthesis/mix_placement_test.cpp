/*
 * Checks how takes with differing lead-ins are lined up for one mix. The mix gets the longest
 * usable lead-in, and a take starts later by that value minus its own, so {0, 2, 0} gives starts
 * {2, 0, 2}. Negative, infinite and NaN values count as 0 before the longest is picked, or the
 * infinite one would win.
 */
#include "synthesis/mix_placement.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

TEST(MixPlacementTest, TheMixTakesTheLongestLeadInAndEveryTakeStartsTheRestLater)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *name;
        QList<double> leadIns;
        double leadIn;
        QList<double> starts;
    };
    const Case cases[] = {
        {"one take keeps its own", {2.0}, 2.0, {0.0}},
        {"a bar-1 track among later ones", {0.0, 2.0, 0.0}, 2.0, {2.0, 0.0, 2.0}},
        {"alike lead-ins move nothing", {1.5, 1.5}, 1.5, {0.0, 0.0}},
        {"none at all", {0.0, 0.0}, 0.0, {0.0, 0.0}},
        {"unusable lead-ins count as none", {nan, -1.0, inf, 0.5}, 0.5, {0.5, 0.5, 0.5, 0.0}},
        {"no takes", {}, 0.0, {}},
    };
    for (const Case &c : cases) {
        const MixPlacement placement = MixPlacement::of(c.leadIns);
        EXPECT_EQ(placement.leadInSec, c.leadIn) << c.name;
        EXPECT_EQ(placement.startSec, c.starts) << c.name;
    }
}

} // namespace
} // namespace orvel
