/*
 * Checks where PopoverPlacement::frame puts a popover, given the anchor, the popover's size, the
 * area it must stay in and the wanted edge. One table holds the inputs and the expected top-left
 * corner, and a single loop runs every row. The numbers rest on a 4-pixel gap to the anchor and a
 * 4-pixel margin inside the area.
 */
#include "base/popover_placement.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Edge = PopoverPlacement::Edge;

TEST(PopoverPlacementTest, OpensOnTheAskedSideCentredAndStaysOnScreen)
{
    const QRect screen(0, 0, 1440, 900);
    const QSize popover(200, 150);
    // In the first row x is 100 + 15 - 100 = 15 and y is 130 + 4 = 134. A popover 600 high fits on
    // neither side of its anchor: there are 450 pixels above and 420 below, so it goes above, and
    // 450 - 4 - 600 = -154 is pulled in to 4.
    const struct {
        const char *what;
        QRect anchor;
        Edge edge;
        QRect area;
        QSize size;
        QPoint origin;
    } cases[] = {
        {"under the button, centred", {100, 100, 30, 30}, Edge::Below, screen, popover, {15, 134}},
        {"beside the button, centred", {100, 100, 30, 30}, Edge::Right, screen, popover, {134, 40}},
        {"left of the button", {700, 100, 30, 30}, Edge::Left, screen, popover, {496, 40}},
        {"above the note", {700, 400, 60, 12}, Edge::Above, screen, {140, 32}, {660, 364}},
        {"pulled in from the left edge", {0, 100, 30, 30}, Edge::Below, screen, popover, {4, 134}},
        {"pulled in from the right edge",
         {1420, 100, 20, 30},
         Edge::Below,
         screen,
         popover,
         {1236, 134}},
        {"no room above: opens below", {100, 100, 30, 30}, Edge::Above, screen, popover, {15, 134}},
        {"no room below: opens above",
         {700, 800, 30, 30},
         Edge::Below,
         screen,
         popover,
         {615, 646}},
        {"no room right: opens left",
         {1400, 100, 30, 30},
         Edge::Right,
         screen,
         popover,
         {1196, 40}},
        {"no room either side: the roomier side, pulled in",
         {700, 450, 30, 30},
         Edge::Below,
         screen,
         {200, 600},
         {615, 4}},
        {"larger than the screen: top-left in view",
         {700, 450, 30, 30},
         Edge::Below,
         screen,
         {300, 1000},
         {565, 4}},
        {"a second screen's own edges",
         {1440, 100, 30, 30},
         Edge::Below,
         {1440, 0, 1280, 800},
         popover,
         {1444, 134}},
    };
    for (const auto &c : cases) {
        const QRect frame = PopoverPlacement::frame(c.anchor, c.size, c.area, c.edge);
        EXPECT_EQ(frame.topLeft(), c.origin) << c.what;
        // The size must come back as given, even for a popover larger than the area: only the
        // position gives way.
        EXPECT_EQ(frame.size(), c.size) << c.what;
    }
}

} // namespace
} // namespace orvel
