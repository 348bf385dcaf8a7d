#include "ai/mcp_connection_slots.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using namespace std::chrono_literals;
using Clock = McpConnectionSlots::Clock;

const Clock::time_point t0{};

TEST(McpConnectionSlotsTest, WhenEverySlotIsTakenTheConnectionThatAskedLeastLatelyGivesWay)
{
    McpConnectionSlots table(3);
    for (int fd : {10, 11, 12})
        ASSERT_TRUE(table.admit(fd, t0 + std::chrono::seconds(fd)).admitted);
    // 10 asks after the others came; its answer ends after everything below.
    ASSERT_TRUE(table.claim(10, t0 + 20s));
    table.release(10);

    struct Case {
        int newcomer;
        int cut;
    };
    const Case cases[] = {{13, 11}, {14, 12}, {15, 10}, {16, 13}};
    for (const auto &[newcomer, cut] : cases) {
        const McpConnectionSlots::Admission admission =
            table.admit(newcomer, t0 + 30s + std::chrono::seconds(newcomer));
        EXPECT_TRUE(admission.admitted) << newcomer;
        EXPECT_EQ(admission.cut, cut) << newcomer;
        EXPECT_FALSE(table.holds(cut)) << newcomer;
        EXPECT_EQ(table.size(), 3) << newcomer;
    }
}

// From a line read to its answer written: several lines of one read, a
// line refused unread among them, keep the connection busy until release.
TEST(McpConnectionSlotsTest, ABusyConnectionNeverGivesWay)
{
    McpConnectionSlots table(2);
    ASSERT_TRUE(table.admit(1, t0).admitted);
    ASSERT_TRUE(table.admit(2, t0 + 1s).admitted);
    ASSERT_TRUE(table.claim(1, t0 + 2s));
    ASSERT_TRUE(table.claim(1, std::nullopt)); // a too-long line after the request
    ASSERT_TRUE(table.claim(2, t0 + 3s));
    ASSERT_TRUE(table.claim(2, t0 + 4s));

    const McpConnectionSlots::Admission refused = table.admit(3, t0 + 5s);
    EXPECT_FALSE(refused.admitted);
    EXPECT_FALSE(refused.cut);
    EXPECT_TRUE(table.isBusy(1));
    EXPECT_TRUE(table.isBusy(2));

    table.release(2); // the later asker, now the only one free, gives way
    const McpConnectionSlots::Admission admitted = table.admit(3, t0 + 6s);
    EXPECT_TRUE(admitted.admitted);
    EXPECT_EQ(admitted.cut, 2);
    EXPECT_TRUE(table.holds(1));
}

// A newcomer may take the slot of a connection whose line was read but not
// yet claimed. Run, that request's answer would be lost, and a client that
// sends it again would have it done twice.
TEST(McpConnectionSlotsTest, AConnectionThatGaveWayCanNoLongerClaimTheLineItRead)
{
    McpConnectionSlots table(1);
    ASSERT_TRUE(table.admit(7, t0).admitted);
    const McpConnectionSlots::Admission admission = table.admit(8, t0 + 1s);
    ASSERT_EQ(admission.cut, 7);

    EXPECT_FALSE(table.claim(7, t0 + 1s));
    EXPECT_FALSE(table.claim(7, std::nullopt));
    EXPECT_FALSE(table.holds(7));
    table.release(7);
    table.remove(7); // its thread ends: the newcomer's slot is untouched
    EXPECT_TRUE(table.holds(8));
    EXPECT_EQ(table.size(), 1);
    EXPECT_TRUE(table.claim(8, t0 + 2s));
}

} // namespace
