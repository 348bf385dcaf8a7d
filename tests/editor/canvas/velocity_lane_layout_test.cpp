/*
 * Checks how a velocity lane turns a pointer position into a velocity or a note, and a note into
 * its bar. The lane is built from its height, the points per tick and the horizontal scroll; in a
 * lane 100 high, bars fill the 92 points between 6 and 98. The same scale serves both directions:
 * barRect draws a velocity as 92 * velocity / 127 points, and velocityAt reads it back from the
 * height.
 */
#include "editor/canvas/velocity_lane_layout.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(VelocityLaneLayoutTest, PointerHeightGivesTheVelocityWhoseBarEndsThere)
{
    const VelocityLaneLayout lane{100.0, 80.0 / 480.0, 0.0};
    // At 52 the bar would be 46 of 92 points, or 63.5, which gives 63. Heights past either end are
    // held to 1 and 127, so dragging never yields velocity 0.
    const std::pair<double, int64_t> cases[] = {{6, 127}, {-50, 127}, {52, 63}, {97, 1}, {98, 1}, {150, 1}, {26, 99}};
    for (const auto &[y, velocity] : cases)
        EXPECT_EQ(lane.velocityAt(y), velocity) << y;
}

TEST(VelocityLaneLayoutTest, BarsStandOnTheBottomAsTallAsTheirVelocity)
{
    const VelocityLaneLayout lane{100.0, 80.0 / 480.0, 40.0};
    NoteEvent loud(480, 480, 60, 127);
    const QRectF top = lane.barRect(loud);
    EXPECT_DOUBLE_EQ(top.top(), 6.0);
    EXPECT_DOUBLE_EQ(top.bottom(), 98.0);
    // Tick 480 lies at 80 points, less the scroll of 40. The bar is one point narrower than the
    // note's 80.
    EXPECT_DOUBLE_EQ(top.left(), 80.0 - 40.0);
    EXPECT_DOUBLE_EQ(top.width(), 79.0);
    EXPECT_NEAR(lane.barRect(NoteEvent(0, 480, 60, 100)).height(), 72.44, 0.01);
    EXPECT_NEAR(lane.barRect(NoteEvent(0, 480, 60, 1)).height(), 0.72, 0.01);
    EXPECT_DOUBLE_EQ(lane.barRect(NoteEvent(0, 1, 60, 1)).width(), 2.0);
}

TEST(VelocityLaneLayoutTest, HitPrefersTheLaterNoteAndShortNotesKeepTwoPoints)
{
    const VelocityLaneLayout lane{100.0, 80.0 / 480.0, 0.0};
    const NoteEvent a(0, 960, 60);
    const NoteEvent b(480, 480, 62);
    const NoteEvent tiny(1920, 1, 64);
    const QList<NoteEvent> notes{a, b, tiny};
    // Notes a (0 to 160 points) and b (80 to 160) overlap at 100, where b wins. The tiny note is
    // 1/6 of a point long but can be hit over two points, from 320 to 322.
    const std::pair<double, std::optional<QUuid>> cases[] = {
        {10, a.id}, {100, b.id}, {320, tiny.id}, {322, tiny.id}, {322.5, std::nullopt}, {200, std::nullopt}};
    for (const auto &[x, id] : cases)
        EXPECT_EQ(lane.noteAt(notes, x), id) << x;
    const VelocityLaneLayout scrolled{100.0, 80.0 / 480.0, 300.0};
    EXPECT_EQ(scrolled.noteAt(notes, 20), tiny.id);
}

} // namespace
