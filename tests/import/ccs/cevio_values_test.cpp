/*
 * Checks the pure conversions from CeVIO numbers to pitch, tempo and ticks, mostly at the edges
 * where a plain formula would overflow or leave the valid range.
 */
#include "import/ccs/cevio_values.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace orvel {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(CeVIOValuesTest, Pitches)
{
    // The pitch is 12 * (octave + 1) + step, held to 0..127; a missing step counts as 0 and a
    // missing octave as 4. Step 11 in octave 9 gives 131, so it becomes 127 and counts as guessed.
    // Step 0 in octave -1 is exactly 0 and does not.
    struct Case {
        std::optional<int64_t> step;
        std::optional<int64_t> octave;
        int64_t pitch;
        bool guessed;
    } cases[] = {
        {0, 4, 60, false},           {11, 9, 127, true},    {7, std::nullopt, 67, true},
        {std::nullopt, 4, 60, true}, {0, -1, 0, false},     {-1, -1, 0, true},
        {0, kMax, 127, true},        {kMax, 4, 127, true},  {kMax, std::nullopt, 127, true},
        {kMin, 0, 0, true},          {kMin, kMax, 0, true},
    };
    for (const Case &c : cases) {
        const CeVIOPitch p = cevioPitch(c.step, c.octave);
        // In failure output, -99 stands for a missing value.
        EXPECT_EQ(p.pitch, c.pitch) << c.step.value_or(-99) << " " << c.octave.value_or(-99);
        EXPECT_EQ(p.guessed, c.guessed) << c.step.value_or(-99) << " " << c.octave.value_or(-99);
    }
}

TEST(CeVIOValuesTest, TemposAndClocks)
{
    // Zero, negative and non-finite tempos become 120; other values are held to 1..1000.
    const std::pair<double, double> tempos[] = {
        {0, 120}, {-5, 120},    {NAN, 120},   {INFINITY, 120}, {-INFINITY, 120},
        {0.5, 1}, {1200, 1000}, {97.5, 97.5}, {1000, 1000},    {1, 1},
    };
    for (const auto &[value, bpm] : tempos)
        EXPECT_EQ(cevioBPM(value), bpm) << value;

    // A clock is two per tick, rounded down: 1921 gives 960. Negative clocks become 0, and
    // 536,870,910 is the first to reach the upper limit.
    const std::pair<int64_t, int64_t> clocks[] = {
        {0, 0},     {1, 0},    {1921, 960},         {-1, 0},
        {-4000, 0}, {kMin, 0}, {kMax, 268'435'455}, {536'870'910, 268'435'455},
    };
    for (const auto &[clock, tick] : clocks)
        EXPECT_EQ(cevioClockTicks(clock), tick) << clock;
}

} // namespace
} // namespace orvel
