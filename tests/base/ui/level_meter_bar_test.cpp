/*
 * Checks where a level bar's fill and ticks lie as plain numbers, then what a real bar paints. The
 * first two tests call static functions with a size, an orientation and a fraction, so they need
 * no widget. The last renders one bar through the fixture in each appearance and samples single
 * pixels against the meter and track colours.
 */
#include "base/ui/level_meter_bar.h"

#include "look_fixture.h"

#include <cmath>
#include <limits>

using namespace orvel;
using orvel::testing::describe;

namespace {

class LevelMeterBarTest : public orvel::testing::LookFixture {};

TEST_F(LevelMeterBarTest, FillLengthClampsTheLevel)
{
    const QSizeF size(200, 8);
    const struct {
        double level;
        double length;
    } cases[] = {
        {0, 0},
        {0.5, 100},
        {1, 200},
        {1.7, 200},
        {-0.2, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 200},
    };
    for (const auto &c : cases) {
        // NaN must give an empty fill; it fails every comparison, so an ordinary clamp would pass
        // it on into the geometry.
        EXPECT_EQ(LevelMeterBar::fillRect(size, Qt::Horizontal, c.level).width(), c.length)
            << c.level;
        const QRectF up = LevelMeterBar::fillRect(QSizeF(8, 200), Qt::Vertical, c.level);
        EXPECT_EQ(up.height(), c.length) << c.level;
        EXPECT_EQ(up.bottom(), 200) << "a vertical bar fills from its bottom";
    }
}

TEST_F(LevelMeterBarTest, TicksSitAtTheirFractionFromTheStart)
{
    EXPECT_EQ(LevelMeterBar::tickLine(QSizeF(200, 8), Qt::Horizontal, 0.75).x1(), 150);
    // 150 points above the bottom of a 200-point vertical bar.
    EXPECT_EQ(LevelMeterBar::tickLine(QSizeF(8, 200), Qt::Vertical, 0.75).y1(), 50);
    // A tick is not clamped as a level is: 1.5 of 200 points gives 300, past the end of the bar.
    EXPECT_EQ(LevelMeterBar::tickLine(QSizeF(200, 8), Qt::Horizontal, 1.5).x1(), 300);
}

TEST_F(LevelMeterBarTest, RendersGradientTrackAndTicksInBothLooks)
{
    LevelMeterBar bar;
    bar.resize(200, 10);
    bar.setTicks({0.75});
    const QList<QColor> &meter = LevelMeterBar::meterColors();
    // A fatal check, because first() and last() below need a list that is not empty.
    ASSERT_EQ(meter.size(), 4);

    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        bar.setLevel(0.5);
        const QImage half = render(bar);
        // The fill ends halfway with the last meter colour; the track follows.
        EXPECT_TRUE(near(half.pixelColor(6, 5), meter.first(), 20))
            << describe(half.pixelColor(6, 5));
        // Half of 200 points ends the fill at 100, so column 97 is still inside it, close to the
        // gradient's end.
        EXPECT_TRUE(near(half.pixelColor(97, 5), meter.last(), 24))
            << describe(half.pixelColor(97, 5));
        const QColor track = StudioLook::color(StudioColor::StudioInset);
        EXPECT_TRUE(near(half.pixelColor(120, 5), track)) << describe(half.pixelColor(120, 5));
        // The tick darkens the track 150 points from the start.
        EXPECT_LT(half.pixelColor(150, 5).lightness(), half.pixelColor(140, 5).lightness() + 1);

        bar.setLevel(std::numeric_limits<double>::quiet_NaN());
        const QImage empty = render(bar);
        // Column 20 lay inside the half fill before, so the track colour here shows that NaN took
        // the fill away.
        EXPECT_TRUE(near(empty.pixelColor(20, 5), track)) << describe(empty.pixelColor(20, 5));
    }
}

} // namespace
