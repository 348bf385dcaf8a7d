/*
 * Checks, row by row, that a window frame mostly out of view is moved back by its position alone,
 * while one still half in view stays put.
 */
#include "base/visible_frame.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(VisibleFrameTest, AFrameComesBackInsideTheVisibleArea)
{
    // Right edge 1920, bottom edge 1200: a 1180 by 720 frame pushed back from both would start at
    // 740, 480.
    const QRect area(0, 30, 1920, 1170); // a panel along the top
    const struct {
        const char *name;
        // The size never changes; a frame too large goes to the area's top-left corner.
        QRect frame, placed;
    } cases[] = {
        {"inside", QRect(100, 100, 1180, 720), QRect(100, 100, 1180, 720)},
        {"mostly off to the right", QRect(1800, 200, 1180, 720), QRect(740, 200, 1180, 720)},
        {"off the left and the bottom", QRect(-900, 1000, 1180, 720), QRect(0, 480, 1180, 720)},
        {"on a screen that is gone", QRect(2600, -800, 600, 400), QRect(1320, 30, 600, 400)},
        {"a little over the top: left alone", QRect(500, 0, 600, 400), QRect(500, 0, 600, 400)},
        {"half off the left: left alone", QRect(-300, 100, 600, 400), QRect(-300, 100, 600, 400)},
        {"larger than the area", QRect(300, 300, 2400, 1400), QRect(0, 30, 2400, 1400)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VisibleFrame::keptInside(c.frame, area), c.placed);
    }
    EXPECT_EQ(VisibleFrame::keptInside(QRect(5000, 5000, 10, 10), QRect()), QRect(5000, 5000, 10, 10))
        << "no screen: left alone";
}

} // namespace
} // namespace orvel
