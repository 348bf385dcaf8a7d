#include "model/music_document.h"
#include "model/tempo_timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

TEST(TempoTimelineTest, SortsAndRepairsWithoutChangingTheMap)
{
    const QList<TempoEvent> map = {{960, 60.0}, {0, 0.0}};
    const TempoTimeline timeline = makeTempoTimeline(480, map);
    ASSERT_EQ(timeline.events.size(), 2);
    EXPECT_EQ(timeline.events[0].tick, 0);
    EXPECT_DOUBLE_EQ(timeline.events[0].bpm, 120.0);
    EXPECT_EQ(timeline.events[1].tick, 960);
    EXPECT_DOUBLE_EQ(map[1].bpm, 0.0);
    EXPECT_DOUBLE_EQ(timeline.seconds(1920), 3.0); // 1 s at 120, then 2 s at 60
}

TEST(TempoTimelineTest, BpmRepairs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {{nan, 120.0},     {inf, 120.0},  {-inf, 120.0},
                                               {0.0, 120.0},     {-5.0, 120.0}, {0.5, 1.0},
                                               {2000.0, 1000.0}, {99.5, 99.5}};
    for (const auto &[bpm, expected] : cases)
        EXPECT_DOUBLE_EQ(TempoTimeline::sanitizedBpm(bpm), expected) << bpm;
}

TEST(TempoTimelineTest, SecondsRules)
{
    // No events: 120 bpm.
    EXPECT_DOUBLE_EQ(makeTempoTimeline(480, {}).seconds(960), 1.0);
    // Before the first event the first tempo applies; negative ticks go back in time.
    const TempoTimeline late = makeTempoTimeline(480, {{960, 60.0}});
    EXPECT_DOUBLE_EQ(late.seconds(480), 1.0);
    EXPECT_DOUBLE_EQ(late.seconds(-480), -1.0);
    // Of two events at one tick the later in the map wins.
    const TempoTimeline twice = makeTempoTimeline(480, {{0, 60.0}, {0, 120.0}});
    EXPECT_DOUBLE_EQ(twice.seconds(960), 1.0);
    // An event exactly at the target does not change the result.
    const TempoTimeline atTarget = makeTempoTimeline(480, {{0, 120.0}, {960, 30.0}});
    EXPECT_DOUBLE_EQ(atTarget.seconds(960), 1.0);
    // ppq below 1 counts as 1.
    EXPECT_DOUBLE_EQ(makeTempoTimeline(0, {{0, 60.0}}).seconds(1), 1.0);
}

TEST(TempoTimelineTest, ExtremeTicksGiveFiniteSeconds)
{
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    const TempoTimeline timeline = makeTempoTimeline(1, {{min, 1.0}, {max, 1000.0}});
    EXPECT_TRUE(std::isfinite(timeline.seconds(max)));
    EXPECT_TRUE(std::isfinite(timeline.seconds(min)));
}

TEST(TempoTimelineTest, DocumentSecondsOverTimelineEvents)
{
    MusicDocument document;
    document.tempoMap = {{960, 60.0}, {0, 120.0}};
    const TempoTimeline timeline = document.tempoTimeline();
    EXPECT_DOUBLE_EQ(MusicDocument::seconds(1920, timeline.events, timeline.ticksPerQuarter), 3.0);
}

} // namespace
} // namespace orvel
