// The volume fader's layout and the volume under the pointer.
#include "editor/arrangement/volume_fader_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

// A 20 × 120 fader: knob 16, travel 100.
VolumeFaderGeometry fader(double value, QSizeF size = {20, 120})
{
    return {size, value};
}

TEST(VolumeFaderGeometryTest, UnityGainPutsTheKnobOnTheMark)
{
    const auto g = fader(1.0);
    EXPECT_DOUBLE_EQ(g.knobDiameter(), 16);
    EXPECT_DOUBLE_EQ(g.travel(), 100);
    EXPECT_NEAR(g.knobRect().center().y(), g.unityMarkRect().center().y(), 1e-9);
    EXPECT_DOUBLE_EQ(g.unityMarkRect().width(), 10);
    EXPECT_DOUBLE_EQ(g.unityMarkRect().center().x(), 10);
    EXPECT_DOUBLE_EQ(g.fillRect().bottom(), 120);
    EXPECT_NEAR(g.fillRect().height(), 20 + 100 * 2.0 / 3.0, 1e-9);
}

TEST(VolumeFaderGeometryTest, OutOfRangeVolumesStopAtTheEnds)
{
    struct Case {
        double value;
        double fillHeight;
        double knobTop;
    };
    const Case cases[] = {
        {1.5, 120, 2},   // full: the knob 2 below the top
        {4.0, 120, 2},   // above 1.5 draws the same
        {0.0, 20, 102},  // the smallest fill is the knob and its margins
        {-0.7, 20, 102}, // a negative volume draws as silence
        {std::numeric_limits<double>::quiet_NaN(), 20, 102},
    };
    for (const Case &c : cases) {
        const auto g = fader(c.value);
        EXPECT_DOUBLE_EQ(g.fillRect().height(), c.fillHeight) << c.value;
        EXPECT_DOUBLE_EQ(g.knobRect().top(), c.knobTop) << c.value;
    }
}

TEST(VolumeFaderGeometryTest, ThePointerGivesAnAbsoluteVolume)
{
    struct Case {
        double y;
        double value;
    };
    const Case cases[] = {
        {10, 1.5},   // the knob's centre at the top of the travel
        {-40, 1.5},  // past the top
        {60, 0.75},  // half way
        {110, 0.0},  // the bottom of the travel
        {500, 0.0},  // past the bottom
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(fader(1.0).valueAt(c.y), c.value) << c.y;
    // Alt sets unity gain wherever the pointer is.
    EXPECT_DOUBLE_EQ(fader(0.2).valueAt(110, true), 1.0);
    EXPECT_DOUBLE_EQ(fader(0.2).valueAt(-40, true), 1.0);
}

TEST(VolumeFaderGeometryTest, AFaderShorterThanItsKnobStillWorks)
{
    const auto g = fader(1.0, {20, 12}); // knob 16 + margins 4 > 12
    EXPECT_DOUBLE_EQ(g.travel(), 1);
    EXPECT_DOUBLE_EQ(g.valueAt(10), 1.5);
    EXPECT_DOUBLE_EQ(g.valueAt(10.5), 0.75);
    EXPECT_DOUBLE_EQ(g.valueAt(11), 0.0);
    EXPECT_DOUBLE_EQ(fader(2.0, {20, 12}).fillRect().height(), 21);
}

TEST(VolumeFaderGeometryTest, PercentTextRoundsHalvesAway)
{
    const std::pair<double, const char *> cases[] = {
        {1.0, "100%"}, {0.5, "50%"}, {1.5, "150%"}, {0.995, "100%"}, {0.994, "99%"}, {0.0, "0%"}, {-0.005, "-1%"},
        // A song file keeps any volume it was given; past the int64 range
        // the percentage is held at its bound.
        {1e300, "9223372036854775807%"}, {-1e300, "-9223372036854775808%"}, {9.3e16, "9223372036854775807%"},
        {std::numeric_limits<double>::infinity(), "0%"}, {std::numeric_limits<double>::quiet_NaN(), "0%"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(VolumeFaderGeometry::percentText(value), QString::fromLatin1(text)) << value;
}

} // namespace
} // namespace orvel
