/*
 * Feeds stored double values for volume, track volume and pan through MixLevels and compares the
 * floats that come back. Ordinary values pass unchanged, NaN and both infinities become zero, and
 * finite values beyond a limit are held to it.
 */
#include "model/mix_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(MixLevelsTest, BrokenVolumesAreSilenceAndTrackVolumesStayInRange)
{
    struct Case {
        double stored;
        float volume;
        float trackVolume;
    };
    // volume() keeps a finite value's sign and size, so 2.0 and -0.5 pass and 1e300 stops at the
    // largest float, while trackVolume() holds the same inputs to 0.0 through 1.5.
    const Case cases[] = {
        {1.0, 1.0f, 1.0f},   {0.25, 0.25f, 0.25f},
        {2.0, 2.0f, 1.5f},   {-0.5, -0.5f, 0.0f},
        {kNaN, 0.0f, 0.0f},  {kInf, 0.0f, 0.0f},
        {-kInf, 0.0f, 0.0f}, {1e300, std::numeric_limits<float>::max(), 1.5f},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MixLevels::volume(c.stored), c.volume) << c.stored;
        EXPECT_EQ(MixLevels::trackVolume(c.stored), c.trackVolume) << c.stored;
    }
}

TEST(MixLevelsTest, PansAreHeldToTheFieldAndBrokenOnesCentred)
{
    // Infinity counts as broken, not as far right: it gives 0.0, whereas the finite 3.0 is held to
    // 1.0.
    const std::pair<double, float> cases[] = {{0.0, 0.0f},  {-0.25, -0.25f}, {1.7, 1.0f},
                                              {3.0, 1.0f},  {-7.0, -1.0f},   {kNaN, 0.0f},
                                              {kInf, 0.0f}, {-kInf, 0.0f}};
    for (const auto &[stored, pan] : cases)
        EXPECT_EQ(MixLevels::pan(stored), pan) << stored;
}

} // namespace
} // namespace orvel
