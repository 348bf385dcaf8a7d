/*
 * Checks the arithmetic that lays a coach mark over a window: which targets are shown enough to
 * point at, the opening cut around one, the side and centre of its bubble, and the arrow between
 * them. The functions are called with plain rectangles, so no widget is needed and the tests share
 * nothing but a constant window size. Most expected values are worked out by hand from a few
 * distances: 24 between target and bubble, 18 from bubble to window edge, 2 from arrow tip to
 * target. One test sweeps the window instead and checks rules rather than numbers.
 */
#include "app/tutorial/coach_mark_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvel {
namespace {

using Side = CoachStep::BubbleSide;

// With the nominal bubble of 380 by 200, half of it plus the margin of 18 keeps its centre within
// x 208 to 1232 and y 118 to 782 here.
const QSizeF kWindow(1440, 900);

TEST(CoachMarkGeometryTest, VisibleTargetCountsOnlyMostlyShownTargets)
{
    using namespace CoachMarkGeometry;
    const QSizeF overlay(1000, 800);
    struct Case {
        const char *name;
        std::optional<QRectF> raw;
        bool counts;
    };
    // Both sides must be longer than 1, and at least half of each must lie inside, judged per axis
    // and not by area: half out at both shows 25 of 50 and 20 of 40, a quarter of the area, and
    // counts. At x -25.5 only 24.5 of 50 is left, which does not.
    const Case cases[] = {
        {"absent", std::nullopt, false},
        {"inside", QRectF(100, 100, 50, 40), true},
        {"width 1", QRectF(100, 100, 1, 40), false},
        {"height 1", QRectF(100, 100, 50, 1), false},
        {"width just over 1", QRectF(100, 100, 1.5, 40), true},
        {"wholly right of the overlay", QRectF(1200, 100, 50, 40), false},
        {"wholly above the overlay", QRectF(100, -100, 50, 40), false},
        {"touching the edge only", QRectF(1000, 100, 50, 40), false},
        {"half out to the left", QRectF(-25, 100, 50, 40), true},
        {"half out at the bottom", QRectF(100, 780, 50, 40), true},
        {"half out at both", QRectF(975, -20, 50, 40), true},
        {"a little more than half out horizontally", QRectF(-25.5, 100, 50, 40), false},
        {"a little more than half out vertically", QRectF(100, 780.5, 50, 40), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRectF> target = visibleTarget(c.raw, overlay);
        EXPECT_EQ(target.has_value(), c.counts);
        if (target) {
            EXPECT_EQ(*target, *c.raw); // the raw rectangle, not the clipped one
        }
    }
}

TEST(CoachMarkGeometryTest, HoleGrowsTenOnEverySide)
{
    using namespace CoachMarkGeometry;
    EXPECT_EQ(hole(QRectF(100, 50, 30, 20)), QRectF(90, 40, 50, 40));
}

TEST(CoachMarkGeometryTest, TheHoleStaysInsideTheOverlayWithRoomForItsRing)
{
    using namespace CoachMarkGeometry;
    const QSizeF overlay(800, 600);
    // The grown opening is cut to 2 inside the overlay, and the edges that fit stay put. On the
    // left edge it grows to x -10 to 210 and is cut to 2 to 210, so 208 wide; in the corner, x 690
    // to 810 is cut at 798, so 108 wide.
    const struct {
        const char *name;
        QRectF target, opening;
    } cases[] = {
        {"inside", QRectF(100, 50, 30, 20), QRectF(90, 40, 50, 40)},
        {"on the left edge", QRectF(0, 100, 200, 60), QRectF(2, 90, 208, 80)},
        {"in the top right corner", QRectF(700, 0, 100, 30), QRectF(690, 2, 108, 38)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hole(c.target, overlay), c.opening);
    }
}

TEST(CoachMarkGeometryTest, PlacementPerSide)
{
    using namespace CoachMarkGeometry;
    const QRectF t(600, 300, 100, 40); // midX 650, midY 320
    struct Case {
        Side preferred;
        QPointF centre, start, end;
    };
    // Below: the target ends at 340, plus 24 and half the bubble's 200 gives centre y 464; the
    // arrow runs from the bubble's top edge, 364, to 342. Leading: 600 - 24 - 190 gives x 386, and
    // the arrow leaves the right edge at 576.
    const Case cases[] = {
        {Side::below, {650, 464}, {650, 364}, {650, 342}},
        {Side::above, {650, 176}, {650, 276}, {650, 298}},
        {Side::leading, {386, 320}, {576, 320}, {598, 320}},
        {Side::trailing, {914, 320}, {724, 320}, {702, 320}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.preferred));
        const Placement p = placement(t, kWindow, c.preferred);
        EXPECT_EQ(p.side, c.preferred);
        EXPECT_EQ(p.bubbleCentre, c.centre);
        EXPECT_EQ(p.arrowStart, c.start);
        EXPECT_EQ(p.arrowEnd, c.end);
    }
}

TEST(CoachMarkGeometryTest, PlacementFallsBackOnceAndClamps)
{
    using namespace CoachMarkGeometry;
    struct Case {
        const char *name;
        QRectF target;
        QSizeF window;
        Side preferred;
        Side side;
        QPointF centre, start, end;
    };
    // Room is measured to the window's edge, without the margin of 18. So a target ending at 676
    // just fits, 676 + 224 = 900, and the clamp then lifts the centre from 800 to 782, which
    // leaves 6 of the gap of 24.
    const Case cases[] = {
        // T.maxY + 224 = 901 > 900: above, arrow from the bubble's bottom
        // middle to 2 above the target.
        {"below near the bottom", QRectF(600, 637, 100, 40), kWindow, Side::below, Side::above,
         {650, 513}, {650, 613}, {650, 635}},
        {"below with exactly room", QRectF(600, 636, 100, 40), kWindow, Side::below, Side::below,
         {650, 782}, {650, 682}, {650, 678}},
        {"above near the top", QRectF(600, 223, 100, 40), kWindow, Side::above, Side::below,
         {650, 387}, {650, 287}, {650, 265}},
        {"trailing near the right edge", QRectF(1100, 300, 100, 40), kWindow, Side::trailing,
         Side::leading, {886, 320}, {1076, 320}, {1098, 320}},
        // No room on the leading side either: stays leading, clamped.
        {"trailing with no room anywhere", QRectF(300, 300, 300, 40), QSizeF(800, 600),
         Side::trailing, Side::leading, {208, 320}, {398, 320}, {298, 320}},
        {"leading near the left edge", QRectF(100, 300, 100, 40), kWindow, Side::leading,
         Side::trailing, {414, 320}, {224, 320}, {202, 320}},
        // Clamped at the top: a bubble below a target at the top edge.
        {"clamped at the top", QRectF(0, -60, 40, 40), kWindow, Side::below, Side::below,
         {208, 118}, {208, 18}, {20, -18}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Placement p = placement(c.target, c.window, c.preferred);
        EXPECT_EQ(p.side, c.side);
        EXPECT_EQ(p.bubbleCentre, c.centre);
        EXPECT_EQ(p.arrowStart, c.start);
        EXPECT_EQ(p.arrowEnd, c.end);
    }
}

TEST(CoachMarkGeometryTest, NarrowWindowKeepsTheRightMargin)
{
    using namespace CoachMarkGeometry;
    // Here the two limits cross: 208 from the left margin, 400 - 208 = 192 from the right. The
    // right one wins, so the bubble spans 2 to 382. std::clamp could not be used as it stands,
    // since its low bound must not exceed its high one.
    const QSizeF narrow(400, 900);
    const QRectF targets[] = {QRectF(0, 100, 20, 20), QRectF(190, 400, 20, 20),
                              QRectF(380, 700, 20, 20)};
    for (const QRectF &t : targets) {
        for (Side side : {Side::below, Side::above, Side::leading, Side::trailing})
            EXPECT_EQ(placement(t, narrow, side).bubbleCentre.x(), 192);
    }
    // The same holds vertically in a low window: C.y = H - 118.
    EXPECT_EQ(placement(QRectF(100, 10, 20, 20), QSizeF(1000, 200), Side::leading).bubbleCentre.y(),
              82);
}

TEST(CoachMarkGeometryTest, PlacementFollowsTheBubblesRealSize)
{
    using namespace CoachMarkGeometry;
    // A bubble laid out with the system fonts: 290 high rather than 200.
    const QSizeF bubble(380, 290);
    struct Case {
        const char *name;
        QRectF target;
        Side preferred;
        Side side;
        QPointF centre, start, end;
    };
    // Half the height is now 145, so the centre's y stays within 163 to 737. In the last case the
    // arrow slants: its start follows the clamped bubble to 737, while its tip stays at the
    // target's middle, 875.
    const Case cases[] = {
        // A toolbar button: the bubble starts 24 below it, not 100 − 145 into it.
        {"below a toolbar button", QRectF(1000, 40, 120, 28), Side::below, Side::below,
         {1060, 237}, {1060, 92}, {1060, 70}},
        // Room for 200 but not for 290: the side falls back.
        {"room only for the nominal height", QRectF(600, 560, 100, 40), Side::below, Side::above,
         {650, 391}, {650, 536}, {650, 558}},
        // A target filling the window: clamped so the top keeps its 18.
        {"a list filling the middle", QRectF(0, 100, 1440, 700), Side::below, Side::above,
         {720, 163}, {720, 308}, {720, 98}},
        {"trailing, clamped at the bottom", QRectF(100, 860, 100, 30), Side::trailing,
         Side::trailing, {414, 737}, {224, 737}, {202, 875}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Placement p = placement(c.target, kWindow, c.preferred, bubble);
        EXPECT_EQ(p.side, c.side);
        EXPECT_EQ(p.bubbleCentre, c.centre);
        EXPECT_EQ(p.arrowStart, c.start);
        EXPECT_EQ(p.arrowEnd, c.end);
    }
}

TEST(CoachMarkGeometryTest, PlacedBubbleStaysInsideAndOffAControlWithRoom)
{
    using namespace CoachMarkGeometry;
    // Small controls all over the window, every preferred side, bubbles of the
    // nominal and of taller real heights: the bubble keeps 18 from every
    // edge, and whenever its side had room it does not cover the control.
    for (const QSizeF bubble : {QSizeF(380, 200), QSizeF(380, 290), QSizeF(380, 360)}) {
        for (double x = 0; x < kWindow.width(); x += 90) {
            for (double y = 0; y < kWindow.height(); y += 60) {
                const QRectF t(x, y, 60, 28);
                for (Side side : {Side::below, Side::above, Side::leading, Side::trailing}) {
                    const Placement p = placement(t, kWindow, side, bubble);
                    // A placement carries only the bubble's centre, so its rectangle is rebuilt
                    // from the size that was passed in.
                    const QRectF face(p.bubbleCentre - QPointF(bubble.width(), bubble.height()) / 2,
                                      bubble);
                    SCOPED_TRACE(::testing::Message() << bubble.height() << " at " << x << ","
                                                      << y << " side " << static_cast<int>(side));
                    EXPECT_GE(face.left(), 18);
                    EXPECT_GE(face.top(), 18);
                    EXPECT_LE(face.right(), kWindow.width() - 18);
                    EXPECT_LE(face.bottom(), kWindow.height() - 18);
                    // Asked of p.side, the side finally taken, as the preferred one may have been
                    // given up. Where there was room, the clamp can use up at most 18 of the gap
                    // of 24, so at least 6 stays between bubble and control.
                    const bool hadRoom =
                        (p.side == Side::below && t.bottom() + 24 + bubble.height() <= kWindow.height()) ||
                        (p.side == Side::above && t.top() - 24 - bubble.height() >= 0) ||
                        (p.side == Side::leading && t.left() - 24 - bubble.width() >= 0) ||
                        (p.side == Side::trailing && t.right() + 24 + bubble.width() <= kWindow.width());
                    if (hadRoom)
                        EXPECT_FALSE(face.intersects(t));
                    // The arrow starts on the edge of the bubble that faces the control.
                    EXPECT_TRUE(face.adjusted(-0.01, -0.01, 0.01, 0.01).contains(p.arrowStart));
                }
            }
        }
    }
}

TEST(CoachMarkGeometryTest, ArrowTipBouncesAlongTheArrow)
{
    using namespace CoachMarkGeometry;
    struct Case {
        QPointF from, to;
        double bounce;
        QPointF tip;
    };
    // A bounce of 1 carries the tip 6 past the arrow's end, in its own direction. From (0, 0) to
    // (30, 40) the length is 50 and the direction (0.6, 0.8), which adds (3.6, 4.8).
    const Case cases[] = {
        {{0, 0}, {0, 100}, 0.0, {0, 100}},
        {{0, 0}, {0, 100}, 1.0, {0, 106}},
        {{0, 0}, {0, 100}, 0.5, {0, 103}},
        {{100, 50}, {40, 50}, 1.0, {34, 50}},
        {{0, 0}, {30, 40}, 1.0, {33.6, 44.8}},
        // A zero-length arrow does not divide by zero.
        {{5, 5}, {5, 5}, 1.0, {5, 5}},
    };
    for (const Case &c : cases) {
        const QPointF tip = arrowTip(c.from, c.to, c.bounce);
        EXPECT_NEAR(tip.x(), c.tip.x(), 1e-9);
        EXPECT_NEAR(tip.y(), c.tip.y(), 1e-9);
    }
}

TEST(CoachMarkGeometryTest, ArrowHeadCornersSitOnTheCircle)
{
    using namespace CoachMarkGeometry;
    const double pi = std::numbers::pi;
    // Pointing right: the point at +8 x, the back corners 153° either side.
    const auto right = arrowHeadCorners(QPointF(8, 8), 0, 16);
    EXPECT_NEAR(right[0].x(), 16, 1e-9);
    EXPECT_NEAR(right[0].y(), 8, 1e-9);
    // The 16 is the circle's diameter, hence the radius of 8, and 0.85 pi is the 153°; its cosine
    // is negative, which puts both back corners left of the centre, at x about 0.87.
    EXPECT_NEAR(right[1].x(), 8 + 8 * std::cos(0.85 * pi), 1e-9);
    EXPECT_NEAR(right[1].y(), 8 + 8 * std::sin(0.85 * pi), 1e-9);
    EXPECT_NEAR(right[2].x(), 8 + 8 * std::cos(0.85 * pi), 1e-9);
    EXPECT_NEAR(right[2].y(), 8 - 8 * std::sin(0.85 * pi), 1e-9);

    // Pointing down: the point below the centre, the back corners above it.
    const auto down = arrowHeadCorners(QPointF(0, 0), pi / 2, 16);
    // y grows downwards, so an angle of pi / 2 points down. The tolerance is needed: the cosine of
    // a double near pi / 2 is not exactly 0.
    EXPECT_NEAR(down[0].x(), 0, 1e-9);
    EXPECT_NEAR(down[0].y(), 8, 1e-9);
    EXPECT_LT(down[1].y(), 0);
    EXPECT_LT(down[2].y(), 0);
    EXPECT_NEAR(down[1].x(), -down[2].x(), 1e-9);
}

} // namespace
} // namespace orvel
