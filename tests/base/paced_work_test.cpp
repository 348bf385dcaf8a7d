#include "base/paced_work.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// A clock the test moves: time passes either resting (the thread's own time
// stands) or busy (both move).
struct FakeClock
{
    int64_t now = 0;
    int64_t ran = 0;
    void rest(int64_t ns) { now += ns; }
    void busy(int64_t ns)
    {
        now += ns;
        ran += ns;
    }
    PacedWork::Clock clock(std::shared_ptr<PacedWork::LastSlice> lastSlice = {})
    {
        return {[this] { return now; }, [this] { return ran; }, std::move(lastSlice)};
    }
};

TEST(PacedWorkTest, ASliceRunsOnlyAfterTheThreadRested)
{
    FakeClock clock;
    int slices = 0;
    PacedWork work([&] { return ++slices < 3; }, clock.clock());
    work.start();
    ASSERT_TRUE(work.isPending());

    // The pause ended while other work kept the thread busy: no slice, and
    // the work waits for the next pause.
    clock.busy(4'000'000);
    work.runDue();
    EXPECT_EQ(slices, 0);
    EXPECT_TRUE(work.isPending());

    // Busy most of the pause, resting too little of it: still waiting.
    clock.busy(2'000'000);
    clock.rest(PacedWork::kRestNs / 2);
    work.runDue();
    EXPECT_EQ(slices, 0);

    const struct
    {
        int64_t busy;
        int slicesAfter;
        bool pendingAfter;
    } steps[] = {
        {0, 1, true},           // rested: the first slice
        {6'000'000, 2, true},   // busy before a rest counts for nothing once rested
        {0, 3, false},          // the last slice says it is done
    };
    for (const auto &step : steps) {
        clock.busy(step.busy);
        clock.rest(PacedWork::kRestNs);
        work.runDue();
        EXPECT_EQ(slices, step.slicesAfter);
        EXPECT_EQ(work.isPending(), step.pendingAfter);
    }
}

TEST(PacedWorkTest, NewWorkWaitsForARestAfterItAndStopEnds)
{
    FakeClock clock;
    int slices = 0;
    PacedWork work([&] { ++slices; return true; }, clock.clock());
    work.start();
    clock.rest(PacedWork::kRestNs);
    // More work comes with a busy turn: the rest before it counts for nothing.
    clock.busy(3'000'000);
    work.start();
    work.runDue();
    EXPECT_EQ(slices, 0);
    clock.rest(PacedWork::kRestNs);
    work.runDue();
    EXPECT_EQ(slices, 1);

    work.stop();
    EXPECT_FALSE(work.isPending());
    work.start();
    clock.busy(1'000'000);
    work.runDue();
    EXPECT_EQ(slices, 1);
}

// Two works whose pauses end in one turn of the loop: the second waits for
// a rest after the first one's slice, whichever comes first, and works that
// do not share a record do not wait for each other.
TEST(PacedWorkTest, WorksSharingTheirLastSliceTakeTurns)
{
    FakeClock clock;
    const auto shared = std::make_shared<PacedWork::LastSlice>();
    std::vector<char> order;
    // Each slice keeps the thread busy for 3 ms.
    const auto slice = [&](char name) {
        order.push_back(name);
        clock.busy(3'000'000);
    };
    PacedWork rows([&] { slice('r'); return order.size() < 3; }, clock.clock(shared));
    PacedWork form([&] { slice('f'); return false; }, clock.clock(shared));
    PacedWork alone([&] { slice('a'); return false; }, clock.clock());
    rows.start();
    form.start();
    alone.start();
    clock.rest(PacedWork::kRestNs);
    // The works whose pauses end in one turn, in the order the loop runs them.
    const auto turn = [&](std::initializer_list<PacedWork *> due) {
        for (PacedWork *work : due)
            work->runDue();
    };
    turn({&rows, &form, &alone});
    EXPECT_EQ(order, (std::vector<char>{'r', 'a'}));
    EXPECT_TRUE(form.isPending());
    clock.rest(PacedWork::kRestNs);
    turn({&form, &rows});
    EXPECT_EQ(order, (std::vector<char>{'r', 'a', 'f'}));
    clock.rest(PacedWork::kRestNs);
    turn({&rows});
    EXPECT_EQ(order, (std::vector<char>{'r', 'a', 'f', 'r'}));
    EXPECT_FALSE(form.isPending());
    EXPECT_FALSE(alone.isPending());
}

// Works on the system clock take turns with every other on their thread.
TEST(PacedWorkTest, TheSystemClockSharesOneLastSliceOnAThread)
{
    const PacedWork::Clock a = PacedWork::Clock::system();
    const PacedWork::Clock b = PacedWork::Clock::system();
    ASSERT_TRUE(a.lastSlice);
    EXPECT_EQ(a.lastSlice, b.lastSlice);
}

TEST(PacedWorkTest, OnTheEventLoopEverySliceRunsToTheEnd)
{
    int slices = 0;
    PacedWork work([&] { return ++slices < 5; });
    work.start();
    QElapsedTimer ceiling;
    ceiling.start();
    while (work.isPending() && ceiling.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(200);
    }
    EXPECT_EQ(slices, 5);
    EXPECT_FALSE(work.isPending());
}

} // namespace
} // namespace orvel
