/*
 * Tests waveformColumns, which turns level readings over time into one half-height for each
 * horizontal point of a canvas. The levels come from a callback that is given a span in seconds,
 * and the axis converts between seconds and x, so the tests can supply exact readings without
 * audio. They cover the centre line, the scaling, the smoothing and the inputs that give no
 * result.
 */
#include "editor/synthesis_results/waveform_columns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

// A linear axis of 100 points per second, so one column spans 0.01 s. The two functions must stay
// inverses of each other.
CanvasTimeAxis columnAxis()
{
    CanvasTimeAxis a;
    a.secondsAtX = [](double x) { return x / 100.0; };
    a.xAtSeconds = [](double s) { return s * 100.0; };
    return a;
}

// Ignores the span it is asked for. With equal columns the smoothing changes nothing, and a test
// sees the scaling alone.
WaveformLevels constant(double level, double maxRMS)
{
    return {[level](double, double) { return level; }, maxRMS, 48000.0};
}

TEST(WaveformColumnsTest, ASilentTakeIsAFlatLineOnTheCentre)
{
    const auto columns = waveformColumns(constant(0.0, 0.0), columnAxis(), 1000.0, 400.0, 10.0, 60.0);
    ASSERT_TRUE(columns);
    EXPECT_DOUBLE_EQ(columns->x0, 10.0);
    EXPECT_DOUBLE_EQ(columns->mid, 200.0);
    // Both ends count: x from 10 to 60 gives 60 - 10 + 1 = 51 columns.
    ASSERT_EQ(columns->halfHeights.size(), 51);
    for (double h : columns->halfHeights)
        EXPECT_DOUBLE_EQ(h, 0.0);
}

TEST(WaveformColumnsTest, NormalisesByTheTakeOrElseByTheLoudestColumn)
{
    struct Case
    {
        double level;
        double maxRMS;
        double canvasHeight;
        double halfHeight;
    };
    // Full scale is 0.35 of the canvas height, at most 240. In the first row 0.25 / 0.5 gives half
    // of 140, so 70; in the second 0.25 / 0.1 = 2.5 is held to 1; in the last 0.35 * 2000 = 700 is
    // cut to 240.
    const Case cases[] = {
        {0.25, 0.5, 400.0, 0.35 * 400.0 * 0.5},       // half of full scale
        {0.25, 0.1, 400.0, 0.35 * 400.0},              // held to full scale
        {0.0004, 0.000001, 400.0, 0.35 * 400.0},       // a maxRMS of 0.000001 or less: the loudest column is full scale
        {0.0000005, 0.0, 400.0, 0.35 * 400.0 * 0.5},   // ... but never a normaliser below 0.000001
        {0.5, 0.5, 2000.0, 240.0},                     // never taller than 240 either way
    };
    for (const Case &c : cases) {
        const auto columns = waveformColumns(constant(c.level, c.maxRMS), columnAxis(), 1000.0, c.canvasHeight, 0.0, 20.0);
        ASSERT_TRUE(columns);
        for (double h : columns->halfHeights)
            EXPECT_NEAR(h, c.halfHeight, 1e-9) << c.level << " / " << c.maxRMS;
    }
}

TEST(WaveformColumnsTest, SmoothsOverFiveColumnsShortenedAtTheEnds)
{
    // One loud column at x = 10 (0.10 s to 0.11 s).
    WaveformLevels levels{[](double from, double) { return std::fabs(from - 0.10) < 1e-9 ? 1.0 : 0.0; }, 1.0,
                          48000.0};
    const auto columns = waveformColumns(levels, columnAxis(), 1000.0, 400.0, 0.0, 20.0);
    ASSERT_TRUE(columns);
    const double full = 0.35 * 400.0;
    for (int x = 0; x <= 20; ++x) {
        // The window reaches two columns to either side, so the loud column spreads over x = 8 to
        // 12 at 140 / 5 = 28 each.
        const double expected = std::abs(x - 10) <= 2 ? full / 5.0 : 0.0;
        EXPECT_NEAR(columns->halfHeights[x], expected, 1e-9) << x;
    }
    // The range now begins at the loud column, with nothing to its left. The sum is divided by the
    // 3 columns present, not by 5.
    const auto edge = waveformColumns(levels, columnAxis(), 1000.0, 400.0, 10.0, 30.0);
    ASSERT_TRUE(edge);
    EXPECT_NEAR(edge->halfHeights[0], full / 3.0, 1e-9); // a window of 3 at the first column
}

TEST(WaveformColumnsTest, NothingWithoutWidthOrSampleRate)
{
    EXPECT_FALSE(waveformColumns(constant(0.1, 0.1), columnAxis(), 1000.0, 400.0, 50.0, 50.5));
    EXPECT_FALSE(waveformColumns(constant(0.1, 0.1), columnAxis(), 100.0, 400.0, 150.0, 300.0)); // past the canvas
    // NaN fails every ordered comparison, so a plain test for rate <= 0 would let it through.
    for (double rate : {0.0, -1.0, std::nan("")}) {
        WaveformLevels levels = constant(0.1, 0.1);
        levels.sampleRate = rate;
        EXPECT_FALSE(waveformColumns(levels, columnAxis(), 1000.0, 400.0, 0.0, 100.0)) << rate;
    }
}

} // namespace
} // namespace orvel
