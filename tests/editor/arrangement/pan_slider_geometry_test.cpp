// The pan slider's layout, the pan under the pointer and its words.
#include "editor/arrangement/pan_label.h"
#include "editor/arrangement/pan_slider_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

// A 100 × 14 slider: knob 14, travel 86, centre at x = 50.
PanSliderGeometry slider(double value, QSizeF size = {100, 14})
{
    return {size, value};
}

TEST(PanSliderGeometryTest, TheKnobStaysOnTheTravel)
{
    const std::pair<double, double> cases[] = {{0.0, 43}, {-1.0, 0}, {-3.0, 0}, {1.0, 86}, {5.0, 86}, {0.5, 64.5}};
    for (const auto &[value, left] : cases)
        EXPECT_DOUBLE_EQ(slider(value).knobRect().left(), left) << value;
    const auto g = slider(0.0);
    EXPECT_DOUBLE_EQ(g.knobRect().height(), 14);
    EXPECT_DOUBLE_EQ(g.centreMarkRect().left(), 50);
    EXPECT_DOUBLE_EQ(g.knobRect().center().x(), 50);
    EXPECT_DOUBLE_EQ(g.grooveRect().height(), 14 * 0.45);
    EXPECT_DOUBLE_EQ(g.grooveRect().center().y(), 7);
}

TEST(PanSliderGeometryTest, ThePointerGivesThePanAndTheCentreCatches)
{
    struct Case {
        double x;
        double pan;
    };
    const Case cases[] = {
        {50, 0.0},
        {51.7, 0.0},           // p = 0.0395: caught
        {48.3, 0.0},           // p = -0.0395: caught
        {52, 2.0 / 43.0},      // p = 0.0465: free
        {7, -1.0},             // the left end
        {-30, -1.0},           // past it
        {93, 1.0},             // the right end
        {400, 1.0},            // past it
    };
    for (const Case &c : cases)
        EXPECT_NEAR(slider(0.3).valueAt(c.x), c.pan, 1e-12) << c.x;
    EXPECT_EQ(slider(0.3).valueAt(51.7), 0.0); // exactly
    EXPECT_EQ(slider(0.3).valueAt(93, true), 0.0);
}

TEST(PanSliderGeometryTest, ASliderNarrowerThanItsKnobStillWorks)
{
    const auto g = slider(0.0, {10, 14});
    EXPECT_DOUBLE_EQ(g.travel(), 1);
    EXPECT_DOUBLE_EQ(g.valueAt(6), -1.0);
    EXPECT_DOUBLE_EQ(g.valueAt(8), 1.0);
    EXPECT_DOUBLE_EQ(g.valueAt(7.25), -0.5);
}

TEST(PanLabelTest, NamesTheSideAndTheAmount)
{
    const std::pair<double, const char *> cases[] = {
        {-0.25, "L25"}, {0.004, "C"}, {1.0, "R100"}, {0.005, "R1"}, {-0.005, "L1"}, {0.0049, "C"}, {0.0, "C"},
        {-1.0, "L100"},
        // A song file keeps any pan it was given; past the int64 range the
        // amount is held at its largest.
        {1e300, "R9223372036854775807"}, {-1e300, "L9223372036854775807"},
        {9.3e16, "R9223372036854775807"}, {-9.2e16, "L9200000000000000000"},
        {std::numeric_limits<double>::infinity(), "C"}, {std::numeric_limits<double>::quiet_NaN(), "C"},
    };
    for (const auto &[pan, text] : cases)
        EXPECT_EQ(panLabel(pan), QString::fromLatin1(text)) << pan;
}

} // namespace
} // namespace orvel
