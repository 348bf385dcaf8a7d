/*
 * Checks which lines gridLines draws for a song, a scale in points per tick and a horizontal range
 * in points, and how they are classed as bar, beat, eighth or sixteenth. The tests build a
 * one-signature song with songIn, ask for its lines and pick out one kind with ticksOf. A tick
 * carries one line of the strongest kind that falls there, so the lists for weaker kinds have gaps
 * where stronger lines stand.
 */
#include "editor/canvas/canvas_grid.h"
#include "editor/rulers/time_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

MusicDocument songIn(int64_t numerator, int64_t denominator, int64_t ppq = 480)
{
    MusicDocument song;
    song.ppq = ppq;
    // The signature sits at tick 0 and so holds for the whole song until a test appends a later
    // one.
    song.timeSignatures = {TimeSignatureEvent{0, numerator, denominator}};
    return song;
}

// Keeps the order of the lines, so the ticks rise whenever the grid itself is in order.
QList<int64_t> ticksOf(const QList<GridLine> &lines, GridLineKind kind)
{
    QList<int64_t> ticks;
    for (const GridLine &line : lines) {
        if (line.kind == kind)
            ticks.append(line.tick);
    }
    return ticks;
}

TEST(CanvasGridTest, ClassesAndSpacingIn44At80PointsPerBeat)
{
    const double pixelsPerTick = 80.0 / 480.0;
    // 640 points at 80 points per 480 ticks is 3840 ticks, two bars of 4/4.
    const QList<GridLine> lines = gridLines(songIn(4, 4), pixelsPerTick, 0.0, 640.0);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), (GridLine{0, GridLineKind::Bar}));
    // One line every sixteenth, from the start to one bar past the range.
    EXPECT_EQ(lines.last().tick, 3840 + 1920);
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].tick - lines[i - 1].tick, 120);

    struct Spacing
    {
        GridLineKind kind;
        double points;
        GridLineStyle style;
    };
    const Spacing spacings[] = {
        {GridLineKind::Bar, 320.0, {0.8, 0.5}},
        {GridLineKind::Beat, 80.0, {0.5, 0.28}},
        {GridLineKind::Eighth, 80.0, {0.4, 0.15}},   // eighths between beats: 40 from the beat
        {GridLineKind::Sixteenth, 40.0, {0.3, 0.07}}, // the odd sixteenths: 20 from their neighbours
    };
    for (const Spacing &s : spacings) {
        const QList<int64_t> ticks = ticksOf(lines, s.kind);
        // Stops here when a kind has fewer than two lines, since the next check reads ticks[0] and
        // ticks[1].
        ASSERT_GE(ticks.size(), 2) << int(s.kind);
        // Eighths fall at 240 and 720 because 480 is a beat: 480 ticks apart, or 80 points.
        // Sixteenths fall at 120 and 360, or 40 points apart.
        EXPECT_DOUBLE_EQ((ticks[1] - ticks[0]) * pixelsPerTick, s.points) << int(s.kind);
        EXPECT_DOUBLE_EQ(gridLineStyle(s.kind).width, s.style.width);
        EXPECT_DOUBLE_EQ(gridLineStyle(s.kind).alpha, s.style.alpha);
    }
    EXPECT_EQ(ticksOf(lines, GridLineKind::Eighth).first(), 240);
    EXPECT_EQ(ticksOf(lines, GridLineKind::Sixteenth).first(), 120);
}

TEST(CanvasGridTest, SixEightHasBarsEvery1440TicksAndQuarterBeats)
{
    const QList<GridLine> lines = gridLines(songIn(6, 8), 80.0 / 480.0, 0.0, 1000.0);
    // Six eighths of 240 ticks make a bar of 1440. Beats stay 480 apart whatever the denominator,
    // and 1440 is missing from them because it is a bar.
    EXPECT_EQ(ticksOf(lines, GridLineKind::Bar).mid(0, 4), (QList<int64_t>{0, 1440, 2880, 4320}));
    EXPECT_EQ(ticksOf(lines, GridLineKind::Beat).mid(0, 3), (QList<int64_t>{480, 960, 1920}));
}

TEST(CanvasGridTest, BarLinesFollowATimeSignatureChangeAsTheRulerCountsBars)
{
    MusicDocument song = songIn(4, 4);
    song.timeSignatures.append(TimeSignatureEvent{3840, 3, 4}); // 3/4 from bar 3
    const QList<GridLine> lines = gridLines(song, 80.0 / 480.0, 0.0, 2000.0);
    const QList<int64_t> bars = ticksOf(lines, GridLineKind::Bar);
    // Two 4/4 bars of 1920 reach the change at 3840; from there a bar is 3 * 480 = 1440 ticks,
    // giving 5280 and 6720.
    EXPECT_EQ(bars.mid(0, 5), (QList<int64_t>{0, 1920, 3840, 5280, 6720}));
    QList<int64_t> ruler;
    // The ruler's bars are cut at the last grid bar, so that both lists cover the same stretch and
    // can be compared whole.
    for (const BarBoundary &bar : barBoundaries(song.timeSignatures, 480, 0, bars.last()))
        if (bar.startTick <= bars.last())
            ruler.append(bar.startTick);
    EXPECT_EQ(bars, ruler);
    // 5280 is a beat of the 4/4 grid too: it is drawn as a bar, not a beat.
    EXPECT_FALSE(ticksOf(lines, GridLineKind::Beat).contains(5280));
}

TEST(CanvasGridTest, ABarOffTheSixteenthGridStillGetsItsLine)
{
    // ppq 10 in 3/8: bars of 15 ticks on a grid of 2.
    const QList<GridLine> lines = gridLines(songIn(3, 8, 10), 1.0, 0.0, 40.0);
    // A sixteenth is 10 / 4 = 2 ticks in whole numbers, so the bar at 15 falls between the lines
    // at 14 and 16, while 30 falls on the grid. The strict order checked below also shows that 30
    // is not drawn twice.
    EXPECT_EQ(ticksOf(lines, GridLineKind::Bar).mid(0, 3), (QList<int64_t>{0, 15, 30}));
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_LT(lines[i - 1].tick, lines[i].tick);
}

TEST(CanvasGridTest, BelowOnePpqThereAreOnlyBarsAndSixteenths)
{
    // With a ppq of 0 there is no quarter note to divide, yet the grid must neither come out empty
    // nor grow past maxGridLines.
    const QList<GridLine> lines = gridLines(songIn(4, 4, 0), 0.15, 0.0, 300.0);
    ASSERT_FALSE(lines.isEmpty());
    for (const GridLine &line : lines)
        EXPECT_TRUE(line.kind == GridLineKind::Bar || line.kind == GridLineKind::Sixteenth) << line.tick;
    EXPECT_LE(lines.size(), maxGridLines);
}

TEST(CanvasGridTest, SixteenthsStayAtTheSmallestZoomTwoPointsApart)
{
    const double pixelsPerTick = 8.0 / 480.0;
    const QList<GridLine> lines = gridLines(songIn(4, 4), pixelsPerTick, 0.0, 1600.0);
    const QList<int64_t> sixteenths = ticksOf(lines, GridLineKind::Sixteenth);
    ASSERT_GE(sixteenths.size(), 2);
    EXPECT_NEAR((lines[1].tick - lines[0].tick) * pixelsPerTick, 2.0, 1e-9);
    // 1600 points are 96000 ticks here, which is 800 sixteenths; the line at 0 and those past the
    // range bring the count above that.
    EXPECT_GT(lines.size(), 800);
}

TEST(CanvasGridTest, AFarRangeStartsOneSixteenthBeforeIt)
{
    const double pixelsPerTick = 80.0 / 480.0;
    const QList<GridLine> lines = gridLines(songIn(4, 4), pixelsPerTick, 100000.0, 100010.0);
    ASSERT_FALSE(lines.isEmpty());
    // 100000 points is tick 600000, and the grid begins one step of 120 earlier instead of walking
    // up from tick 0.
    EXPECT_EQ(lines.first().tick, 600000 - 120);
}

TEST(CanvasGridTest, AScaleThatIsNotPositiveDrawsNoGrid)
{
    // NaN compares false with every number, so a test for zero or less would let it through, and
    // infinity is positive; both must still give an empty grid.
    for (double scale : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(gridLines(songIn(4, 4), scale, 0.0, 100.0).isEmpty()) << scale;
}

} // namespace
} // namespace orvel
