#include "editor/rulers/time_grid.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

TEST(TimeGridTest, FloorAndSnapToTheGrid)
{
    struct Case { int64_t tick; int64_t grid; int64_t floor; int64_t snap; };
    const Case cases[] = {
        {59, 120, 0, 0},
        {60, 120, 0, 120},   // half way rounds up
        {250, 120, 240, 240},
        {-50, 120, 0, 0},    // floor rounds toward zero
        {-5, 120, 0, 0},     // snap never goes negative
        {7, 0, 7, 7},        // a grid of no ticks: floor keeps, snap uses 1
    };
    for (const Case &c : cases) {
        EXPECT_EQ(floorTickToGrid(c.tick, c.grid), c.floor) << c.tick << "/" << c.grid;
        EXPECT_EQ(snapTick(c.tick, c.grid), c.snap) << c.tick << "/" << c.grid;
    }
    EXPECT_EQ(snapTick(std::numeric_limits<int64_t>::max(), 120) % 120, 0);
}

TEST(TimeGridTest, TicksPerBeatFollowsTheDenominatorInForce)
{
    const QList<TimeSignatureEvent> sixEight{{0, 6, 8}};
    EXPECT_EQ(ticksPerBeat(sixEight, 480, 100), 240);
    EXPECT_EQ(ticksPerBeat({}, 480, 100), 480);
    const QList<TimeSignatureEvent> changes{{1920, 3, 8}, {3840, 2, 2}};
    EXPECT_EQ(ticksPerBeat(changes, 480, 0), 240);    // before the first: the first one's
    EXPECT_EQ(ticksPerBeat(changes, 480, 5000), 960);
    EXPECT_EQ(ticksPerBeat({{0, 4, 0}}, 480, 0), 1920); // a zero denominator does not divide by zero
}

TEST(TimeGridTest, BarAndBeatCountsWholeBarsBetweenSignatures)
{
    const QList<TimeSignatureEvent> changes{{0, 4, 4}, {1000, 3, 4}};
    struct Case { QList<TimeSignatureEvent> signatures; int64_t tick; BarAndBeat expected; };
    const Case cases[] = {
        {changes, 1000, {1, 1}},        // 1,000 ticks hold no whole 4/4 bar
        {changes, 1480, {1, 2}},
        {changes, 1000 + 1440, {2, 1}},
        {{}, 1920 + 480, {2, 2}},
        {{{0, 6, 8}}, 1440 + 5 * 240, {2, 6}}, // six eighth-note beats
        {{{960, 3, 4}}, 0, {1, 1}},     // before the first signature
        {{}, -100, {1, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(barAndBeat(c.signatures, 480, c.tick), c.expected) << c.tick;
}

TEST(TimeGridTest, BarBoundariesCoverTheRangeAndOneBarMore)
{
    auto starts = [](const QList<BarBoundary> &bars) {
        QList<int64_t> result;
        for (const BarBoundary &bar : bars)
            result.append(bar.startTick);
        return result;
    };
    EXPECT_EQ(starts(barBoundaries({}, 480, 0, 0)), (QList<int64_t>{0, 1920}));
    EXPECT_EQ(starts(barBoundaries({{0, 4, 4}}, 480, 2000, 5000)), (QList<int64_t>{1920, 3840, 5760}));

    // A 3/4 change inside the second 4/4 bar takes effect at the next bar line.
    const QList<BarBoundary> changed = barBoundaries({{0, 4, 4}, {2000, 3, 4}}, 480, 0, 5000);
    EXPECT_EQ(starts(changed), (QList<int64_t>{0, 1920, 3840, 5280}));
    EXPECT_EQ(changed[2].tpBar, 1440);
    EXPECT_EQ(changed[2].barIndex, 2);
    EXPECT_EQ(changed[2].timeSignature.numerator, 3);
}

TEST(TimeGridTest, BarBoundariesStayBoundedForHugeRanges)
{
    EXPECT_EQ(barBoundaries({}, 480, 0, std::numeric_limits<int64_t>::max()).size(), maxBarBoundaries);
    // A range far from tick 0 is reached without walking every bar before it,
    // and gives what the walk from tick 0 gives: the bar ending at `from`
    // first, and the bars up to one bar past `to`.
    const int64_t from = int64_t(1920) * 1'000'000'000'000;
    const QList<BarBoundary> far = barBoundaries({}, 480, from, from + 1920);
    ASSERT_EQ(far.size(), 4);
    EXPECT_EQ(far.front().startTick, from - 1920);
    EXPECT_EQ(far.front().barIndex, 999'999'999'999);
    EXPECT_EQ(far.back().startTick, from + 3840);
    EXPECT_EQ(barBoundaries({}, 480, 3840, 5760).size(), 4); // the same shape near tick 0
    const QList<BarBoundary> tiny = barBoundaries({{0, 1, 32}}, 1, 0, 1'000'000);
    EXPECT_EQ(tiny.size(), maxBarBoundaries); // bars of one tick
}

} // namespace
} // namespace orvel
