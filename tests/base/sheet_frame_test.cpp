/*
 * Checks SheetFrame::placed, which centres a sheet across its window's content, starts it at the
 * content's top and then keeps it on the screen.
 */
#include "base/sheet_frame.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(SheetFrameTest, ASheetHangsCentredFromTheTopOfItsWindow)
{
    const QRect screen(0, 0, 1920, 1200);
    // In the first row x is 241 + (1438 - 660) / 2 = 630. In the last, a top of 1100 would run
    // past the screen's 1200, so it moves up to 1200 - 500 = 700.
    const struct {
        const char *name;
        QRect content;
        QSize sheet;
        QRect placed;
    } cases[] = {
        {"centred under the title bar", QRect(241, 177, 1438, 875), QSize(660, 690), QRect(630, 177, 660, 690)},
        {"a sheet wider than its window", QRect(100, 100, 400, 300), QSize(600, 200), QRect(0, 100, 600, 200)},
        {"a window still at the origin", QRect(0, 0, 1440, 900), QSize(660, 690), QRect(390, 0, 660, 690)},
        {"a window mostly below the screen", QRect(300, 1100, 800, 600), QSize(400, 500), QRect(500, 700, 400, 500)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SheetFrame::placed(c.content, c.sheet, screen), c.placed);
    }
    EXPECT_EQ(SheetFrame::placed(QRect(0, 0, 100, 100), QSize(40, 40), QRect()), QRect(30, 0, 40, 40))
        << "no screen: placed on the window alone";
}

} // namespace
} // namespace orvel
