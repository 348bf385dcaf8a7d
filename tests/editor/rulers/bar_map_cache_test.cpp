#include "editor/rulers/bar_map_cache.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The kept bar numbers answer as the walk over the signatures does: at and
// between signature ticks, before the first, far after the last, for lists
// stored out of order, with two signatures on one tick, odd denominators,
// and after the list or ppq changed under the same cache.
TEST(BarMapCacheTest, AgreesWithTheWalkOverTheSignatures)
{
    const QList<QList<TimeSignatureEvent>> lists = {
        {},
        {{0, 4, 4}},
        {{0, 4, 4}, {1000, 3, 4}},
        {{7680, 6, 8}, {0, 4, 4}, {3840, 3, 4}, {3840, 5, 8}},
        {{960, 3, 4}},
        {{0, 7, 16}, {100, 0, 0}, {5000, 64, 1}},
    };
    BarMapCache cache;
    for (int64_t ppq : {480, 96}) {
        for (const QList<TimeSignatureEvent> &list : lists) {
            for (int64_t tick : {int64_t(-5), int64_t(0), int64_t(99), int64_t(100), int64_t(999), int64_t(1000),
                                 int64_t(2440), int64_t(3839), int64_t(3840), int64_t(7680), int64_t(9999),
                                 int64_t(1'000'000'000)})
                EXPECT_EQ(cache.barAndBeat(list, ppq, tick), barAndBeat(list, ppq, tick))
                    << "ppq " << ppq << " tick " << tick << " signatures " << list.size();
        }
    }
}

} // namespace
} // namespace orvel
