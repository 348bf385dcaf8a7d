#include "base/record_id.h"

#include <QSet>

#include <gtest/gtest.h>

#include <thread>

namespace orvel {
namespace {

// Ids are random version-4 UUIDs like QUuid::createUuid's, distinct within
// a thread and between threads (each thread seeds its own generator).
TEST(RecordIDTest, IdsAreDistinctRandomUUIDs)
{
    QSet<QUuid> seen;
    for (int i = 0; i < 100'000; ++i) {
        const QUuid id = RecordID::make();
        ASSERT_EQ(id.version(), QUuid::Random) << i;
        ASSERT_EQ(id.variant(), QUuid::DCE) << i;
        ASSERT_FALSE(seen.contains(id)) << i;
        seen.insert(id);
    }

    QList<QUuid> fromOtherThreads(4);
    std::vector<std::thread> threads;
    for (qsizetype t = 0; t < fromOtherThreads.size(); ++t)
        threads.emplace_back([&fromOtherThreads, t] { fromOtherThreads[t] = RecordID::make(); });
    for (std::thread &thread : threads)
        thread.join();
    for (const QUuid &id : std::as_const(fromOtherThreads)) {
        EXPECT_FALSE(seen.contains(id));
        seen.insert(id);
    }
}

} // namespace
} // namespace orvel
