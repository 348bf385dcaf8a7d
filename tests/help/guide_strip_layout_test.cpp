#include "help/guide_strip_layout.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(GuideStripLayoutTest, NaturalWidthsWhileTheRowFitsElseSharedAndWrapped)
{
    // Six captions of the workflow strip at the extra-large size need about
    // 610 points; the card leaves about 530 in the narrowest guide.
    const QList<double> captions = {80, 75, 90, 170, 110, 60};
    const GuideStripLayout roomy = GuideStripLayout::fit(captions, 75, 800);
    EXPECT_FALSE(roomy.wrapped);
    EXPECT_EQ(roomy.columnWidths, (QList<double>{80, 75, 90, 170, 110, 75}));
    EXPECT_DOUBLE_EQ(roomy.connectorWidth, (800.0 - 600) / 5);

    const GuideStripLayout exact = GuideStripLayout::fit(captions, 75, 600);
    EXPECT_FALSE(exact.wrapped);
    EXPECT_EQ(exact.connectorWidth, 0);

    const GuideStripLayout narrow = GuideStripLayout::fit(captions, 75, 530);
    EXPECT_TRUE(narrow.wrapped);
    EXPECT_EQ(narrow.connectorWidth, 0);
    for (double width : narrow.columnWidths)
        EXPECT_DOUBLE_EQ(width, 530.0 / 6);

    // The boxes never shrink below their own width.
    const GuideStripLayout tiny = GuideStripLayout::fit(captions, 75, 100);
    for (double width : tiny.columnWidths)
        EXPECT_EQ(width, 75);
    EXPECT_TRUE(GuideStripLayout::fit({}, 75, 100).columnWidths.isEmpty());
}

} // namespace
} // namespace orvel
