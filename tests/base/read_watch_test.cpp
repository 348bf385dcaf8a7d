#include "base/read_watch.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvel {
namespace {

// Where nobody watches, a checkpoint is nothing; under a watch it carries
// the reader's progress, which never goes back, and throws once the read
// is called off, from another thread too.
TEST(ReadWatchTest, CheckpointsReportToTheWatchOfTheirThreadAndStopWhenAsked)
{
    EXPECT_NO_THROW(ReadWatch::checkpoint(1, 2));

    ReadWatch watch;
    {
        const ReadWatch::Scope watched(watch);
        ReadWatch::checkpoint(1, 4);
        EXPECT_DOUBLE_EQ(watch.progress(), 0.25);
        ReadWatch::checkpoint(0, 4); // a later pass counting from its start
        ReadWatch::checkpoint(9, 4);
        ReadWatch::checkpoint(5, 0);
        EXPECT_DOUBLE_EQ(watch.progress(), 1.0);

        ReadWatch inner;
        {
            const ReadWatch::Scope nested(inner);
            inner.requestStop();
            EXPECT_THROW(ReadWatch::checkpoint(), ReadWatch::Stopped);
        }
        EXPECT_NO_THROW(ReadWatch::checkpoint()) << "the outer watch is back";

        std::thread caller([&watch] { watch.requestStop(); });
        caller.join();
        EXPECT_THROW(ReadWatch::checkpoint(), ReadWatch::Stopped);
    }
    EXPECT_NO_THROW(ReadWatch::checkpoint()) << "outside its scope nothing watches";
}

} // namespace
} // namespace orvel
