/*
 * Checks how hex digits, with or without a leading #, become a QColor.
 */
#include "base/ui/hex_color.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(HexColorTest, AlphaComesFirstInEightDigits)
{
    EXPECT_EQ(colorFromHex(QStringLiteral("#80FF0000")), QColor(255, 0, 0, 128));
    // Three digits are doubled one by one, so F0A reads as FF00AA.
    EXPECT_EQ(colorFromHex(QStringLiteral("F0A")), QColor(0xFF, 0x00, 0xAA));
    // Five digits fit no form and give opaque black.
    EXPECT_EQ(colorFromHex(QStringLiteral("12345")), QColor(0, 0, 0, 255));
    EXPECT_EQ(colorFromHex(QStringLiteral("#33CCBB")).spec(), QColor::Rgb);
}

} // namespace
