/*
 * Checks the two steps of showing a tooltip: StudioTooltipFrame::panelSize turns the fitting size
 * of the contents into a panel size, and frame places a panel near the pointer inside an area.
 * Each step has its own table, and the placement rows sit on both sides of the limits where the
 * panel flips.
 */
#include "base/studio_tooltip_frame.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(StudioTooltipFrameTest, PanelSizeRoundsUpAddsMarginsAndCapsTheWidth)
{
    // Sizes round up before 16 is added to the width and 10 to the height: 100.2 by 13.5 becomes
    // 101 + 16 = 117 by 14 + 10 = 24.
    const struct {
        QSizeF fitting;
        QSizeF expected;
    } cases[] = {
        {{100.2, 13.5}, {117, 24}},
        {{0, 0}, {16, 10}},
        {{343.5, 40}, {360, 50}},
        {{344, 200}, {360, 210}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StudioTooltipFrame::panelSize(c.fitting), c.expected) << c.fitting.width();
}

TEST(StudioTooltipFrameTest, FrameGoesAboveRightOfThePointerAndFlipsNearTheEdges)
{
    const QRectF screen(0, 0, 1440, 900);
    const QSizeF tip(100, 30);
    // In free space y is 450 - 16 - 30 = 404. With the pointer at 20 that would be -26, so the
    // panel goes below, at 20 + 16 = 36. In the 60-high area it flips to 56 and is then pulled up
    // to 60 - 4 - 30 = 26.
    const struct {
        const char *what;
        QPointF pointer;
        QRectF area;
        QSizeF size;
        QPointF origin;
    } cases[] = {
        {"free space: 16 above, 12 to the right", {700, 450}, screen, tip, {712, 404}},
        {"near the top: below the pointer", {700, 20}, screen, tip, {712, 36}},
        {"top exactly 4 inside the area stays above", {700, 50}, screen, tip, {712, 4}},
        {"near the right: left of the pointer", {1400, 450}, screen, tip, {1288, 404}},
        {"right edge exactly 4 inside stays right", {1324, 450}, screen, tip, {1336, 404}},
        {"top-right corner: below and to the left", {1430, 5}, screen, tip, {1318, 21}},
        {"flipped below, then pulled 4 inside the bottom",
         {700, 40},
         {0, 0, 1440, 60},
         tip,
         {712, 26}},
        {"a second screen's own edges", {1450, 110}, {1440, 100, 1280, 800}, tip, {1462, 126}},
        // Larger than the area: the bottom and left bounds win.
        {"larger than the screen", {700, 450}, screen, {2000, 1000}, {4, -104}},
    };
    for (const auto &c : cases) {
        const QRectF frame = StudioTooltipFrame::frame(c.pointer, c.size, c.area);
        EXPECT_EQ(frame.topLeft(), c.origin) << c.what;
        EXPECT_EQ(frame.size(), c.size) << c.what;
    }
}

} // namespace
} // namespace orvel
