/*
 * Pins the studio palette: the dark and light value behind a colour, its name and the stops of two
 * gradients. Expected values are built from hex strings by opaque(), some after chromaScaledHex
 * has halved their chroma, and compared with what resolve, pair and gradient return. One group of
 * tests covers colours that differ between looks, colours that do not, and colours that must equal
 * one another. The system colours are checked separately, because their chroma is left alone.
 */
#include "base/studio_palette.h"

#include "base/color_functions.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Gives full alpha, so translucent expectations are written out by component or have their alpha
// changed afterwards.
PaletteValue opaque(const QString &hex)
{
    const Rgba8 c = parseHexColor(hex);
    return {c.red, c.green, c.blue, 1.0};
}

TEST(StudioPaletteTest, ResolvesEachAppearanceToItsHalfOfThePair)
{
    // Expectations computed with chromaScaledHex move along with that function, while literals
    // such as 6E8EC2 and DEAE85 stay put and expose a change in the halving itself.
    const struct {
        StudioColor color;
        PaletteValue dark;
        PaletteValue light;
    } cases[] = {
        {StudioColor::StudioBackground, opaque("1E1E25"), opaque("F4F4F7")},
        {StudioColor::StudioText, opaque("EFEFF2"), opaque("1D1D23")},
        {StudioColor::RollGridLine, opaque("EFEFF2"), opaque("1D1D23")},
        // Accent colours pass through the halved chroma: ~4A8AF4 is #6E8EC2.
        {StudioColor::StudioAccent, opaque("6E8EC2"), opaque(chromaScaledHex("2F6FDB", 0.5))},
        {StudioColor::StudioAccentFill,
         {0x6E, 0x8E, 0xC2, 0.18},
         [] {
             // The light fill is the light accent's colour at alpha 0.12, so it starts from the
             // same halved value and replaces only the alpha.
             auto v = opaque(chromaScaledHex("2F6FDB", 0.5));
             v.alpha = 0.12;
             return v;
         }()},
        {StudioColor::StudioControlFill, {255, 255, 255, 0.07}, {255, 255, 255, 0.70}},
        {StudioColor::StudioSubtleFill, {255, 255, 255, 0.07}, {0, 0, 0, 0.08}},
        {StudioColor::PopupLabelText, {255, 255, 255, 0.78}, {0x1D, 0x1D, 0x23, 0.78}},
        {StudioColor::StudioNeutralMark, {128, 128, 128, 1.0}, opaque("9A9AA3")},
        {StudioColor::PianoKeyWhite, {209, 209, 209, 1.0}, opaque("F7F7F7")},
        {StudioColor::StudioOrange, opaque("DEAE85"), opaque(chromaScaledHex("E07A10", 0.5))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(StudioPalette::name(c.color).toStdString());
        EXPECT_EQ(StudioPalette::resolve(c.color, Appearance::Dark), c.dark);
        EXPECT_EQ(StudioPalette::resolve(c.color, Appearance::Light), c.light);
    }
}

TEST(StudioPaletteTest, FixedColoursAreTheSameInBothLooksAndTwinsAreEqual)
{
    for (StudioColor fixed : {StudioColor::StudioPurple, StudioColor::StudioDeepBackground,
                              StudioColor::VelocityBlue, StudioColor::StudioFixedCharcoal}) {
        // The two halves are compared only with each other, so a fixed colour may change its value
        // here as long as both looks change together.
        const PalettePair &pair = StudioPalette::pair(fixed);
        EXPECT_EQ(pair.dark, pair.light) << StudioPalette::name(fixed).toStdString();
    }
    // The twins are tied to StudioOrange's dark half, which the table test fixes at DEAE85;
    // changing one of them alone fails here. Their light halves are not compared.
    const PaletteValue orange = StudioPalette::resolve(StudioColor::StudioOrange, Appearance::Dark);
    for (StudioColor twin : {StudioColor::StudioPlayhead, StudioColor::StudioOrangeFixed,
                             StudioColor::PitchCurveOrange})
        EXPECT_EQ(StudioPalette::resolve(twin, Appearance::Dark), orange);
    EXPECT_EQ(StudioPalette::pair(StudioColor::PhonemeYellow).dark,
              StudioPalette::pair(StudioColor::F0RangeYellow).dark);
}

TEST(StudioPaletteTest, EveryColourHasItsOwnName)
{
    // Names are gathered as the loop runs, so a repeated one fails at its second colour, with the
    // name in the message. Only colours listed by allColors() are covered.
    QSet<QString> names;
    for (StudioColor color : StudioPalette::allColors()) {
        const QString name = StudioPalette::name(color);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
    }
    // Two spot checks fix the spelling: the enumerator with its first letter in lower case.
    EXPECT_EQ(StudioPalette::name(StudioColor::StudioWindowBackground), "studioWindowBackground");
    EXPECT_EQ(StudioPalette::name(StudioColor::StudioFixedCharcoal), "studioFixedCharcoal");
}

TEST(StudioPaletteTest, SystemColoursAreTheDesktopsOwnValuesUnhalved)
{
    // These hex values go straight to opaque() without chromaScaledHex, so halving a system colour
    // by mistake would fail here.
    const struct {
        StudioColor color;
        const char *dark;
        const char *light;
    } cases[] = {
        {StudioColor::SystemPurple, "BF5AF2", "AF52DE"}, {StudioColor::SystemGreen, "32D74B", "28CD41"},
        {StudioColor::SystemOrange, "FF9F0A", "FF9500"}, {StudioColor::SystemYellow, "FFD60A", "FFCC00"},
        {StudioColor::SystemBlue, "0A84FF", "007AFF"},   {StudioColor::SystemTeal, "40C8E0", "30B0C7"},
        {StudioColor::SystemGray, "98989D", "8E8E93"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(StudioPalette::name(c.color).toStdString());
        EXPECT_EQ(StudioPalette::resolve(c.color, Appearance::Dark), opaque(QString::fromLatin1(c.dark)));
        EXPECT_EQ(StudioPalette::resolve(c.color, Appearance::Light), opaque(QString::fromLatin1(c.light)));
    }
    EXPECT_EQ(StudioPalette::name(StudioColor::SystemGray), "systemGray");
    // SystemGray has to stay last in allColors(); a colour listed after it breaks this check.
    EXPECT_EQ(StudioPalette::allColors().last(), StudioColor::SystemGray);
}

TEST(StudioPaletteTest, GradientStops)
{
    const GradientPair &button = StudioPalette::gradient(StudioGradient::StudioButtonGradient);
    EXPECT_EQ(button.top.dark, opaque("4A4A57"));
    EXPECT_EQ(button.bottom.light, opaque("EAEAEF"));
    const GradientPair &primary = StudioPalette::gradient(StudioGradient::StudioPrimaryGradient);
    // Both looks share this stop, so the dark comparison on the next line settles the light value
    // too.
    EXPECT_EQ(primary.top.dark, primary.top.light);
    EXPECT_EQ(primary.top.dark, opaque(chromaScaledHex("5C99FF", 0.5)));
}

} // namespace
