/*
 * Exercises colour helpers that work on hex text. chromaScaledHex and prefersDarkText accept six
 * digits with an optional hash, and for other text the first hands its input back while the second
 * answers false. parseHexColor is laxer: it also takes three and eight digits and turns what it
 * cannot use into opaque black. The chroma tests compare whole strings, so they also fix the
 * output's form: a hash and capital digits.
 */
#include "base/color_functions.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(ColorFunctionsTest, HalvesChromaKeepingLightnessAndHue)
{
    const struct {
        const char *hex;
        const char *expected;
    } cases[] = {
        {"#33CCBB", "#85C0B7"},
        {"4A8AF4", "#6E8EC2"},
        {"FF9F3D", "#DEAE85"},
        {"E84B4B", "#BE726D"},
        {"  #33ccbb  ", "#85C0B7"}, // trimmed, any case
    };
    for (const auto &c : cases)
        EXPECT_EQ(chromaScaledHex(QString::fromUtf8(c.hex), 0.5), QString::fromUtf8(c.expected))
            << c.hex;
}

TEST(ColorFunctionsTest, FactorOneAndGreysGiveTheColourBack)
{
    // Factor 1 has to survive the trip through the colour space and back without a channel moving
    // by one, also for pure primaries at the edge of sRGB. The input is lowered first, so the
    // capitals come from the function.
    const char *colours[] = {"#33CCBB", "#4A8AF4", "#FF9F3D", "#E84B4B", "#0000FF",
                             "#FF0000", "#00FF00", "#123456", "#FEDCBA", "#010203"};
    for (const char *hex : colours)
        EXPECT_EQ(chromaScaledHex(QString::fromUtf8(hex).toLower(), 1.0), QString::fromUtf8(hex))
            << hex;
    // A grey has no chroma to scale, so even a factor of 10 must not tint it through rounding.
    for (int level : {0, 1, 0x7D, 0x80, 0xFE, 0xFF}) {
        const QString grey = QString::asprintf("#%02X%02X%02X", level, level, level);
        for (double factor : {0.0, 0.5, 2.0, 10.0})
            EXPECT_EQ(chromaScaledHex(grey, factor), grey) << level << " x" << factor;
    }
}

TEST(ColorFunctionsTest, ExtremeFactorsStayInsideSrgb)
{
    // Only the form is checked here, since a huge or negative factor has no obvious right colour.
    for (double factor : {0.0, 50.0, -3.0, 1e300}) {
        const QString out = chromaScaledHex(QStringLiteral("#33CCBB"), factor);
        EXPECT_EQ(out.size(), 7) << factor;
        EXPECT_TRUE(out.startsWith(u'#')) << factor;
    }
    // With no chroma left the red, green and blue pairs are equal.
    const QString grey = chromaScaledHex(QStringLiteral("#33CCBB"), 0.0);
    EXPECT_EQ(grey.mid(1, 2), grey.mid(3, 2));
    EXPECT_EQ(grey.mid(3, 2), grey.mid(5, 2));
}

TEST(ColorFunctionsTest, TextThatIsNotSixDigitsIsReturnedUnchanged)
{
    // Several of these are six characters long yet not six hex digits: a prefix, a sign, and
    // full-width letters that a Unicode-aware digit test might let through.
    const char *inputs[] = {"#FFF", "#80FF0000", "GGGGGG", "", "#", "12345", "0x1234",
                            "+12345", "ＦＦＦＦＦＦ"};
    for (const char *hex : inputs) {
        EXPECT_EQ(chromaScaledHex(QString::fromUtf8(hex), 0.5), QString::fromUtf8(hex)) << hex;
        EXPECT_FALSE(prefersDarkText(QString::fromUtf8(hex))) << hex;
    }
}

TEST(ColorFunctionsTest, ParsesHexColourTextLikeTheScanner)
{
    // The number of characters picks the layout and the digits give the value. "0x1234" has six
    // characters and the value 0x1234, hence red 0, green 0x12, blue 0x34. With eight, alpha comes
    // first: 80 is 128. With three, each digit is doubled, so F0A reads as FF00AA.
    const struct {
        const char *hex;
        Rgba8 expected;
    } cases[] = {
        {"#33CCBB", {0x33, 0xCC, 0xBB, 255}},
        {"33ccbb", {0x33, 0xCC, 0xBB, 255}},
        {"#80FF0000", {255, 0, 0, 128}},
        {"F0A", {0xFF, 0x00, 0xAA, 255}},
        {"12345", {0, 0, 0, 255}},
        {"GG0000", {0, 0, 0, 255}},
        {"12GG00", {0, 0, 0x12, 255}}, // digits stop at the first G
        {"0x1234", {0, 0x12, 0x34, 255}},
        {"0xG", {0, 0, 0, 255}},
        {"", {0, 0, 0, 255}},
        {"--#FF8000!!", {0xFF, 0x80, 0x00, 255}},
        {"FF8000", {0xFF, 0x80, 0x00, 255}},
        {"FF8\xCC\x81", {0xFF, 0xFF, 0x88, 255}}, // F, F, 8 + combining accent: 3 characters
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseHexColor(QString::fromUtf8(c.hex)), c.expected) << c.hex;
}

TEST(ColorFunctionsTest, ChoosesDarkTextOnLightBackgrounds)
{
    // For greys the switch lies between 125 and 126. Full blue counts as dark and full yellow as
    // light, so the channels do not weigh the same.
    const struct {
        const char *hex;
        bool dark;
    } cases[] = {
        {"7D7D7D", false}, {"7E7E7E", true}, {"FFFFFF", true}, {"#33CCBB", true},
        {"000000", false}, {"#0000FF", false}, {"#4A8AF4", true}, {"#FFFF00", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(prefersDarkText(QString::fromUtf8(c.hex)), c.dark) << c.hex;
}

} // namespace
