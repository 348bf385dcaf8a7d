/*
 * Pins the geometry of the guide's animated demos: for a loop position from 0 up to 1 and an
 * area's size, where the notes, icon, curve and cut line must lie. Positions are picked at the
 * ends of the loop and on either side of the moments when something changes. Each frame is asked
 * for as a value, so the tests draw nothing and share no state beyond constants. The later tests
 * cover the clock-to-phase conversion, easing, backdrop lines, sketch curve and column count.
 */
#include "help/guide_demo_frames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

// Five rows share the height, so a row is 22 high.
constexpr double W = 300, H = 110, RowH = H / 5;
// A full period wraps to phase 0, so the end of the loop is approached from just below 1.
constexpr double JustBefore = 1 - 1e-9;

// Works from the centre because an equal inset on both sides leaves it in place; rect.left() would
// shift with such an inset.
double noteLeft(const GuideDemoFrames::Note &n, double nominalWidth)
{
    return n.rect.center().x() - nominalWidth / 2;
}

TEST(GuideDemoFramesTest, PencilAndEraserAtTheEndsOfTheLoop)
{
    using namespace GuideDemoFrames;
    const Frame start = frame(Demo::Pencil, 0, W, H);
    EXPECT_TRUE(start.notes.isEmpty());
    EXPECT_NEAR(start.iconCentre.x(), 0.1 * W, 1e-9);
    EXPECT_NEAR(start.iconCentre.y(), 2.4 * RowH, 1e-9);
    const Frame end = frame(Demo::Pencil, JustBefore, W, H);
    EXPECT_EQ(end.notes.size(), 3);
    EXPECT_NEAR(end.iconCentre.x(), 0.9 * W, 1e-6);
    // The notes appear one after another as the pencil passes their left edges.
    EXPECT_EQ(frame(Demo::Pencil, 0.14, W, H).notes.size(), 0);
    EXPECT_EQ(frame(Demo::Pencil, 0.15, W, H).notes.size(), 1);
    EXPECT_EQ(frame(Demo::Pencil, 0.44, W, H).notes.size(), 2);

    // Counts by opacity, so a note that stays in the list at opacity 0 counts as gone.
    const auto visible = [](const Frame &f) {
        return std::count_if(f.notes.begin(), f.notes.end(),
                             [](const Note &n) { return n.opacity > 0; });
    };
    EXPECT_EQ(visible(frame(Demo::Eraser, 0, W, H)), 3);
    EXPECT_EQ(visible(frame(Demo::Eraser, JustBefore, W, H)), 0);
    for (const Note &n : frame(Demo::Eraser, 0, W, H).notes)
        EXPECT_EQ(n.fill, StudioColor::StudioDanger);
}

TEST(GuideDemoFramesTest, ArrowRestsThenJumpsBack)
{
    using namespace GuideDemoFrames;
    // From 0.7143 on the note must stand still, its nominal left edge at 0.57 * 300 = 171. At 0 it
    // is back at 45, with no travel between.
    for (double t : {0.7143, 0.8, JustBefore}) {
        const Frame f = frame(Demo::Arrow, t, W, H);
        ASSERT_EQ(f.notes.size(), 1);
        EXPECT_NEAR(noteLeft(f.notes[0], 0.18 * W), 0.57 * W, 1e-6) << t;
        // Taking 0.39 of a row from the centre gives the row's top: 22 here, and 66 for the
        // wrapped frame below.
        EXPECT_NEAR(f.notes[0].rect.center().y() - 0.39 * RowH, RowH, 1e-6) << t;
    }
    const Frame wrapped = frame(Demo::Arrow, 0, W, H);
    EXPECT_NEAR(noteLeft(wrapped.notes[0], 0.18 * W), 0.15 * W, 1e-9);
    EXPECT_NEAR(wrapped.notes[0].rect.center().y() - 0.39 * RowH, 3 * RowH, 1e-9);
    EXPECT_NEAR(wrapped.iconCentre.x(), 0.15 * W + 0.55 * 0.18 * W, 1e-9);
}

TEST(GuideDemoFramesTest, ResizeGrowsWithoutAJump)
{
    using namespace GuideDemoFrames;
    EXPECT_NEAR(frame(Demo::Resize, 0, W, H).notes[0].rect.width(), 0.12 * W, 1e-9);
    for (double t : {0.6, 0.7, JustBefore})
        EXPECT_NEAR(frame(Demo::Resize, t, W, H).notes[0].rect.width(), 0.64 * W, 1e-9) << t;
    // A hair before 0.6 the width must already be almost 192; a jump at the end of the growth
    // would exceed the tolerance.
    const double before = frame(Demo::Resize, 0.6 - 1e-7, W, H).notes[0].rect.width();
    EXPECT_NEAR(before, 0.64 * W, 1e-3);
    const Frame f = frame(Demo::Resize, 0.6, W, H);
    EXPECT_NEAR(f.iconCentre.x(), 0.12 * W + 0.64 * W, 1e-9);
}

TEST(GuideDemoFramesTest, ScissorsCutAtFiftyFivePercent)
{
    using namespace GuideDemoFrames;
    EXPECT_EQ(frame(Demo::Scissors, 0.5499, W, H).notes.size(), 1);
    const Frame cut = frame(Demo::Scissors, 0.55, W, H);
    ASSERT_EQ(cut.notes.size(), 2);
    const double c = 0.47 * W;
    // With the cut at c = 141 and a gap of 6, the facing edges lie at 138 and 144.
    EXPECT_NEAR(cut.notes[1].rect.left() - cut.notes[0].rect.right(), 6, 1e-9);
    EXPECT_NEAR((cut.notes[1].rect.left() + cut.notes[0].rect.right()) / 2, c, 1e-9);
    struct Case {
        double t, opacity;
    };
    // The line is strong from 0.46 to 0.64 and faint at 0.45 and 0.65, so these times pin both
    // switches to within a hundredth of the loop.
    for (const Case &k : {Case{0.45, 0.18}, Case{0.46, 0.85}, Case{0.64, 0.85}, Case{0.65, 0.18},
                          Case{0, 0.18}}) {
        const Frame f = frame(Demo::Scissors, k.t, W, H);
        ASSERT_TRUE(f.cut);
        EXPECT_EQ(f.cut->opacity, k.opacity) << k.t;
    }
    EXPECT_EQ(cut.iconCentre, QPointF(c, 1.68 * RowH));
}

TEST(GuideDemoFramesTest, DegenerateAreas)
{
    using namespace GuideDemoFrames;
    // The brush's span never falls below one point.
    const Frame narrow = frame(Demo::F0Brush, JustBefore, 10, H);
    // The curve starts at x = 6, so a span held at one point puts the brush at 7 even though the
    // area is only 10 wide.
    EXPECT_NEAR(narrow.iconCentre.x(), 7, 1e-6);
    EXPECT_FALSE(narrow.curve.isEmpty());
    for (Demo demo : {Demo::Pencil, Demo::Arrow, Demo::Resize, Demo::Eraser, Demo::Scissors})
        for (const Note &n : frame(demo, JustBefore, 0, 0).notes) {
            // Even in an area of zero size a note keeps a side of at least 1, so no rectangle
            // turns empty or negative.
            EXPECT_GE(n.rect.width(), 1);
            EXPECT_GE(n.rect.height(), 1);
        }
}

TEST(GuideDemoFramesTest, F0BrushGrowsToTheBrush)
{
    using namespace GuideDemoFrames;
    const Frame f = frame(Demo::F0Brush, 0.5, W, H);
    ASSERT_TRUE(f.midLine);
    EXPECT_EQ(*f.midLine, H / 2);
    EXPECT_EQ(f.curve.first(), QPointF(6, H / 2));
    // The curve may stop short of the brush but must not run ahead of it.
    EXPECT_LE(f.curve.last().x(), f.iconCentre.x());
    EXPECT_FALSE(f.backdrop);
    // First rising on screen: above the mid line just after the start.
    EXPECT_LT(f.curve[2].y(), H / 2);
}

TEST(GuideDemoFramesTest, PhaseWrapsAtEveryPeriod)
{
    using namespace GuideDemoFrames;
    // The wrap must be exactly 0 even after 2e8 periods, which at 4 seconds each is about 25 years
    // of seconds.
    for (double k : {0.0, 1.0, 2.0, 1e6, 2e8})
        EXPECT_EQ(phase(k * kPeriod), 0) << k;
    EXPECT_NEAR(phase(4 * 1000 + 1), 0.25, 1e-9);
    // Times before the reference wrap upwards: -1 gives 0.75, where a plain fmod would give -0.25.
    EXPECT_NEAR(phase(-1), 0.75, 1e-9);
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(referenceSeconds(reference.addSecs(8)), 8);
    EXPECT_EQ(ease(0), 0);
    EXPECT_EQ(ease(1), 1);
    EXPECT_NEAR(ease(0.5), 0.5, 1e-12);
}

TEST(GuideDemoFramesTest, BackdropLines)
{
    using namespace GuideDemoFrames;
    const QList<QLineF> lines = backdropLines(5, 8, 200, 100);
    // Both outer edges are drawn, so 5 rows take 6 lines and 8 columns take 9. The horizontal
    // lines come first.
    ASSERT_EQ(lines.size(), 6 + 9);
    int horizontal = 0;
    for (const QLineF &l : lines)
        horizontal += l.y1() == l.y2() ? 1 : 0;
    EXPECT_EQ(horizontal, 6);
    EXPECT_EQ(lines.first(), QLineF(0, 0, 200, 0));
    EXPECT_EQ(lines.last(), QLineF(200, 0, 200, 100));
}

TEST(GuideDemoFramesTest, SketchPoints)
{
    using namespace GuideDemoFrames;
    const QList<QPointF> points = sketchPoints(400, 76);
    // The wave has 108 points in steps of 2 from x = 6, so index 13 is x = 32 and index 107 is x =
    // 220. One closing point follows at 400 - 6 = 394.
    ASSERT_EQ(points.size(), 108 + 1);
    EXPECT_EQ(points.first(), QPointF(6, 38));
    EXPECT_NEAR(points[107].x(), 220, 1e-9);
    EXPECT_NEAR(points[107].y(), 38, 1e-9);
    // x = 32 and 34, either side of the first crest.
    EXPECT_NEAR(points[13].x(), 32, 1e-9);
    EXPECT_NEAR(points[13].y(), 18.26, 0.01);
    EXPECT_NEAR(points[14].y(), 18.29, 0.01);
    // The wave crosses the mid line at 59.5, 113 and 166.5.
    for (double crossing : {59.5, 113.0, 166.5}) {
        // Index of the last point at or before the crossing: 59.5 gives 26, so the points at x =
        // 58 and 60 are compared. A product that is not positive means they lie on opposite sides,
        // or one on the line.
        const int below = int((crossing - 6) / 2);
        const double y1 = points[below].y() - 38, y2 = points[below + 1].y() - 38;
        EXPECT_LE(y1 * y2, 1e-9) << crossing;
    }
    EXPECT_NEAR(points.last().x(), 394, 1e-9);
    EXPECT_NEAR(points.last().y(), 34.2, 1e-9);

    // Too narrow for the wave, so only the start and the closing point remain. The latter is at 10
    // - 6 = 4, left of the start.
    const QList<QPointF> narrow = sketchPoints(10, 76);
    ASSERT_EQ(narrow.size(), 2);
    EXPECT_EQ(narrow[0], QPointF(6, 38));
    EXPECT_NEAR(narrow[1].x(), 4, 1e-9);
    EXPECT_NEAR(narrow[1].y(), 34.2, 1e-9);
}

TEST(GuideDemoFramesTest, DemoColumns)
{
    using namespace GuideDemoFrames;
    struct Case {
        double width;
        int columns;
    };
    // The steps fit columns of 250 with gaps of 14: two need 514 and three need 778. Even at width
    // 0 there is one column.
    for (const Case &c : {Case{0, 1}, Case{250, 1}, Case{513, 1}, Case{514, 2}, Case{778, 3}})
        EXPECT_EQ(demoColumns(c.width), c.columns) << c.width;
}

} // namespace
} // namespace orvel
