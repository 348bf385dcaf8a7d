// The strip and master readouts, and the panel's first size and place.
#include "audio/mixer_panel_geometry.h"
#include "audio/mixer_texts.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

TEST(MixerTextsTest, VolumeReadouts)
{
    struct Case {
        double volume;
        const char *percent;
        const char *decibels;
    };
    const Case cases[] = {
        {1.0, "100%", "0.0 dB"},  {0.5, "50%", "-6.0 dB"},  {1.5, "150%", "+3.5 dB"},
        {0.995, "100%", "0.0 dB"}, {0.994, "99%", "-0.1 dB"}, {0.0, "0%", "-∞ dB"},
        {-0.3, "0%", "-∞ dB"},      {1e300, "9223372036854775807%", "+6000.0 dB"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MixerTexts::volumePercentText(c.volume), QString::fromUtf8(c.percent)) << c.volume;
        EXPECT_EQ(MixerTexts::volumeDecibelText(c.volume), QString::fromUtf8(c.decibels)) << c.volume;
    }
}

// Cutting instead of rounding keeps 99.99 at "99%", so "100%" is not shown early.
TEST(MixerTextsTest, ProgressIsCutAndHeld)
{
    const std::pair<double, const char *> cases[] = {
        {42.9, "42%"}, {std::numeric_limits<double>::quiet_NaN(), "0%"}, {130, "100%"}, {-5, "0%"}, {0, "0%"},
        {99.99, "99%"},
    };
    for (const auto &[percent, text] : cases)
        EXPECT_EQ(MixerTexts::progressPercentText(percent), QString::fromLatin1(text)) << percent;
}

TEST(MixerPanelGeometryTest, WidthFollowsTheTracksUpToSix)
{
    // From three tracks on, each adds 102 pixels: 461 + 2 × 102 = 665 for five. By that step two
    // would need 359, which the minimum of 380 overrides; past six the width stays at 767.
    const std::pair<qsizetype, int> cases[] = {{0, 380}, {1, 380}, {2, 380}, {3, 461}, {5, 665}, {6, 767}, {40, 767}};
    for (const auto &[tracks, width] : cases)
        EXPECT_EQ(MixerPanelGeometry::width(tracks), width) << tracks;
    EXPECT_EQ(MixerPanelGeometry::size(3), QSize(461, 500));
    EXPECT_EQ(MixerPanelGeometry::minimumSize(1.0), QSize(380, 420));
    // Only the height follows the scale factor: 420 × 1.15 = 483.
    EXPECT_EQ(MixerPanelGeometry::minimumSize(1.15), QSize(380, 483));
    EXPECT_EQ(MixerPanelGeometry::minimumSize(1.3), QSize(380, 546));
}

TEST(MixerPanelGeometryTest, ThePanelSitsOverTheMainWindowsLowerPart)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize panel(461, 500);
    // A main window at (100, 50), 1200 × 800: bottom edge at y = 850.
    const QPoint over = MixerPanelGeometry::placement(panel, QRect(100, 50, 1200, 800), screen);
    EXPECT_EQ(over, QPoint(100 + (1200 - 461) / 2, 850 - 40 - 500));
    // Without a main window the panel is centred on the screen, here at (729, 290) after integer
    // halving.
    EXPECT_EQ(MixerPanelGeometry::placement(panel, std::nullopt, screen), QPoint((1920 - 461) / 2, (1080 - 500) / 2));
    // The screen's own origin counts: on one starting at x = 1920 the panel lands at x = 2329.
    EXPECT_EQ(MixerPanelGeometry::placement(panel, std::nullopt, QRect(1920, 0, 1280, 1024)),
              QPoint(1920 + (1280 - 461) / 2, (1024 - 500) / 2));
}

} // namespace
} // namespace orvel
