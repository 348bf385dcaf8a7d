#include "editor/rulers/tempo_map_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace orvel {
namespace {

TEST(TempoMapCacheTest, ConvertsBothWaysAcrossTempoChanges)
{
    struct Case { QList<TempoEvent> map; int64_t ppq; int64_t tick; double seconds; };
    const Case cases[] = {
        {{}, 480, 480, 0.5},                          // empty map: 120 quarter notes per minute
        {{}, 480, 960, 1.0},
        {{{0, 120.0}, {960, 60.0}}, 480, 1920, 3.0},  // 1 s at 120, then 2 s at 60
        {{{960, 60.0}, {0, 120.0}}, 480, 1920, 3.0},  // stored out of order
        {{{0, 90.0}}, 480, 0, 0.0},
    };
    for (const Case &c : cases) {
        TempoMapCache cache;
        const QList<TempoEvent> &sorted = cache.sorted(c.map);
        EXPECT_DOUBLE_EQ(TempoMapCache::secondsAtTick(c.tick, sorted, c.ppq), c.seconds) << c.tick;
        EXPECT_EQ(TempoMapCache::tickAtSeconds(c.seconds, sorted, c.ppq), c.tick) << c.seconds;
    }
}

TEST(TempoMapCacheTest, FirstTempoGovernsTheTicksBeforeIt)
{
    const QList<TempoEvent> map{{480, 90.0}};
    EXPECT_DOUBLE_EQ(TempoMapCache::secondsAtTick(240, map, 480), 240.0 * 60.0 / (90.0 * 480.0));
    EXPECT_LT(TempoMapCache::secondsAtTick(-480, map, 480), 0.0);
    // Past the last event its tempo runs on.
    EXPECT_EQ(TempoMapCache::tickAtSeconds(2.0 * 60.0 / 90.0, map, 480), 960);
}

TEST(TempoMapCacheTest, DegenerateInputsGiveZeroWithoutFailing)
{
    const QList<TempoEvent> map{{0, 120.0}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(TempoMapCache::secondsAtTick(480, map, 0), 0.0);
    EXPECT_EQ(TempoMapCache::tickAtSeconds(1.0, map, 0), 0);
    EXPECT_EQ(TempoMapCache::tickAtSeconds(-1.0, map, 480), 0);
    EXPECT_EQ(TempoMapCache::tickAtSeconds(nan, map, 480), 0);
    // A time far beyond any song saturates instead of overflowing.
    EXPECT_EQ(TempoMapCache::tickAtSeconds(1e300, map, 480), std::numeric_limits<int64_t>::max());
    // A broken tempo is timed like the rest of the program times it (120).
    const QList<TempoEvent> broken{{0, 0.0}};
    EXPECT_DOUBLE_EQ(TempoMapCache::secondsAtTick(480, broken, 480), 0.5);
    EXPECT_EQ(TempoMapCache::tickAtSeconds(0.5, {{0, nan}}, 480), 480);
}

TEST(TempoMapCacheTest, NeverServesAStaleMap)
{
    // Each edit keeps the old weak signature (count, tick + trunc(bpm x 1000))
    // or is a pure reordering; the cache must notice all of them.
    struct Case { QList<TempoEvent> before; QList<TempoEvent> after; };
    const Case cases[] = {
        {{{0, 120.0}, {1920, 60.0}}, {{0, 120.0}, {1919, 60.001}}},
        {{{0, 120.0}, {1920, 60.0}}, {{0, 120.0}, {1920, 60.0004}}},
        {{{0, 120.0}, {960, 60.0}}, {{960, 60.0}, {0, 120.0}}},
        {{{0, 120.0}, {0, 90.0}}, {{0, 90.0}, {0, 120.0}}}, // equal ticks: stored order decides
    };
    for (const Case &c : cases) {
        TempoMapCache cache;
        cache.sorted(c.before);
        const QList<TempoEvent> sorted = cache.sorted(c.after);
        TempoMapCache fresh;
        const QList<TempoEvent> expected = fresh.sorted(c.after);
        ASSERT_EQ(sorted.size(), expected.size());
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            EXPECT_EQ(sorted[i].tick, expected[i].tick);
            EXPECT_EQ(sorted[i].bpm, expected[i].bpm);
        }
    }
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

// The kept seconds at each event answer exactly as the walk over the events:
// the same bits, at and between events, before the first and after the last,
// for maps stored out of order, with ties, odd tempos, and after the map or
// ppq changed.
TEST(TempoMapCacheTest, KeptSecondsAgreeWithTheWalkToTheBit)
{
    const QList<QList<TempoEvent>> maps = {
        {{0, 120.0}},
        {{960, 60.0}, {0, 120.0}, {480, 133.33}},
        {{0, 90.0}, {1920, 150.0}, {1920, 75.0}, {3841, 0.0}, {5000, std::numeric_limits<double>::quiet_NaN()},
         {7001, 2000.0}, {9000, -5.0}},
        {{500, 100.0}, {700, 101.0}},
    };
    TempoMapCache cache;
    for (int64_t ppq : {480, 96, 0}) {
        for (const QList<TempoEvent> &map : maps) {
            for (int64_t tick : {int64_t(-100), int64_t(0), int64_t(1), int64_t(479), int64_t(480), int64_t(500),
                                 int64_t(701), int64_t(1920), int64_t(1921), int64_t(3841), int64_t(9000),
                                 int64_t(123456789)}) {
                const double walked = TempoMapCache::secondsAtTick(tick, TempoMapCache().sorted(map), ppq);
                const double kept = cache.seconds(tick, map, ppq);
                EXPECT_EQ(std::memcmp(&walked, &kept, sizeof(double)), 0)
                    << "ppq " << ppq << " tick " << tick << ": " << walked << " vs " << kept;
            }
        }
    }
}

} // namespace
} // namespace orvel
