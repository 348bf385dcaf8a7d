/*
 * Holds SineSwing::factor(k) to the float nearest 1 + amplitude * sin(step * k) as worked out with
 * std::sin. A sweep over long runs of k compares bit patterns, a second test takes quarter periods
 * and a rounding tie, and a third feeds in NaN and infinity. The small helpers build the reference
 * value, so the tests share one definition of the right answer.
 */
#include "base/sine_swing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace orvel {
namespace {

// The factor as the library's sine gives it, the value every factor must match bit for bit.
float libraryFactor(double amplitude, double step, int64_t k)
{
    // The product, sine and sum stay in double and are rounded to float once, at the end; rounding
    // earlier could change the last bit.
    return static_cast<float>(1.0 + amplitude * std::sin(step * static_cast<double>(k)));
}

// Comparing bits is stricter than ==, which treats 0.0 and -0.0 as equal.
uint32_t bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// An octave is 1200 cents, so 40 cents give 2^(1/30) - 1, about 0.0234. The ratio is rounded to
// float before 1 is taken off, so the double returned carries only float precision.
double amplitudeOf(double depthCents)
{
    return static_cast<float>(std::pow(2.0, depthCents / 1200.0)) - 1.0f;
}

TEST(SineSwingTest, EveryFactorIsTheLibrarySineFactor)
{
    struct Case {
        double amplitude;
        double step;
        int64_t from;
        int64_t count;
        // A stride reaches large k without testing every one: 20,000 steps of 50,021 go past k =
        // 1,000,000,000.
        int64_t stride;
    };
    const double twoPi = 2.0 * std::numbers::pi;
    const Case cases[] = {
        {amplitudeOf(40.0), twoPi * 5.5 * 0.005, 0, 40'000, 3},        // ten minutes of 5 ms frames
        {amplitudeOf(200.0), twoPi * 15.0 * 0.005, 0, 20'000, 1},
        {amplitudeOf(1.0), twoPi * 0.5 * 0.025, 0, 10'000, 1},
        {amplitudeOf(123.4), twoPi * 7.3 * (1.0 / 192.0), 0, 10'000, 1},
        {amplitudeOf(40.0), twoPi * 5.5 * 0.005, 0, 20'000, 50'021}, // past where the polynomial stops
        {amplitudeOf(40.0), -twoPi * 5.5 * 0.005, -5'000, 10'000, 1},
        {-0.3, 0.37, 0, 5'000, 1},
        {0.0, 0.37, 0, 1'000, 1},
        {0.75, 1.0e6, 0, 1'000, 1},
    };
    for (const Case &c : cases) {
        const SineSwing swing(c.amplitude, c.step);
        int64_t mismatches = 0;
        int64_t firstMismatch = -1;
        for (int64_t n = 0; n < c.count; ++n) {
            const int64_t k = c.from + n * c.stride;
            if (bits(swing.factor(k)) != bits(libraryFactor(c.amplitude, c.step, k))) {
                // Only the first differing k is kept, so a long run reports one failure with a
                // count instead of thousands.
                if (mismatches++ == 0)
                    firstMismatch = k;
            }
        }
        EXPECT_EQ(mismatches, 0) << "amplitude " << c.amplitude << ", step " << c.step << ", first at k = "
                                 << firstMismatch;
    }
}

TEST(SineSwingTest, ZerosQuarterPeriodsAndRoundingTies)
{
    const double amplitude = amplitudeOf(40.0);
    const SineSwing quarter(amplitude, std::numbers::pi / 2.0);
    EXPECT_EQ(quarter.factor(0), 1.0f);
    EXPECT_EQ(quarter.factor(1), static_cast<float>(1.0 + amplitude));
    // The sine of the double nearest pi is about 1.2e-16 rather than 0, far too small to move the
    // float off 1.
    EXPECT_EQ(quarter.factor(2), 1.0f);
    EXPECT_EQ(quarter.factor(3), static_cast<float>(1.0 - amplitude));

    // 1 + 2^-24 lies halfway between two floats: the sine's last bits decide.
    const double half = std::ldexp(1.0, -24);
    // At k = 1 the sine is 1 and the exact tie rounds to even, 1.0f. At k = 3 it is -1, and 1 -
    // 2^-24 is itself a float.
    const SineSwing tie(half, std::numbers::pi / 2.0);
    for (const int64_t k : {1, 3, 5, 7, 1001})
        EXPECT_EQ(bits(tie.factor(k)), bits(libraryFactor(half, std::numbers::pi / 2.0, k))) << k;
}

TEST(SineSwingTest, ValuesThatAreNotFiniteFollowTheLibrary)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // An infinite amplitude gives NaN at k = 0, where it is multiplied by sin(0) = 0, and an
    // infinity at the other k tested.
    const struct {
        double amplitude;
        double step;
    } cases[] = {{nan, 0.1}, {0.02, nan}, {0.02, inf}, {inf, 0.1}, {-inf, 0.1}};
    for (const auto &c : cases) {
        const SineSwing swing(c.amplitude, c.step);
        for (const int64_t k : {0, 1, 2, 17}) {
            const float expected = libraryFactor(c.amplitude, c.step, k);
            const float got = swing.factor(k);
            // NaN compares unequal even to itself, so it needs its own check.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got)) << c.amplitude << " " << c.step << " " << k;
            else
                EXPECT_EQ(got, expected) << c.amplitude << " " << c.step << " " << k;
        }
    }
}

} // namespace
} // namespace orvel
