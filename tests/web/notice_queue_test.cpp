/*
 * Tests the queue that decides which notices are unread and which window may show one. merge()
 * takes a fetched list and fills the queue, nextNotice() gives the first notice to one window, and
 * markSeen() or windowClosed() ends the showing. The highest seen id is kept in QSettings and
 * links these steps: it filters what merge() queues and moves forward as notices are seen. If no
 * value is stored, merge() treats the list as a first contact and sorts out old notices by date.
 */
#include "web/notice_queue.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

class NoticeQueueTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        defaults = std::make_shared<QSettings>(dir.filePath("d.ini"), QSettings::IniFormat);
    }
    // Without daysAgo the notice has no day at all. With it the day is counted back from 20 June
    // 2025, so 14 gives 6 June and 20 gives 31 May.
    OrvelNotice notice(int64_t id, std::optional<int> daysAgo = std::nullopt)
    {
        OrvelNotice n;
        n.id = id;
        n.title = QStringLiteral("Notice %1").arg(id);
        if (daysAgo) {
            const QDate d = now.date().addDays(-*daysAgo);
            n.day = OrvelNotice::Day{d.year(), d.month(), d.day()};
        }
        return n;
    }
    QList<int64_t> ids(const QList<OrvelNotice> &list)
    {
        QList<int64_t> out;
        for (const auto &n : list)
            out.append(n.id);
        return out;
    }
    // -1 means that nothing is stored, which differs from a stored 0.
    qlonglong lastSeen() { return defaults->value(NoticeQueue::kLastSeenKey, -1).toLongLong(); }
    // 14 is the age in days up to which a notice is still queued on first contact.
    void merge(NoticeQueue &q, const QList<OrvelNotice> &list) { q.merge(list, 14, now, QTimeZone::utc()); }

    // Declared before the settings, so it is destroyed after them and the folder still exists when
    // QSettings writes its file.
    QTemporaryDir dir;
    std::shared_ptr<QSettings> defaults;
    QDateTime now = QDateTime(QDate(2025, 6, 20), QTime(12, 0), QTimeZone::utc());
    QUuid w1 = QUuid::createUuid(), w2 = QUuid::createUuid();
};

TEST_F(NoticeQueueTest, FirstContactDropsStaleNotices)
{
    struct Case {
        QList<std::pair<int64_t, std::optional<int>>> notices; // id, days ago
        qlonglong stored;
        QList<int64_t> queued;
    };
    // The highest id older than 14 days becomes the seen value, and everything up to it is
    // dropped. With 9 at 20 days and 6 at 3 days, 9 is stored and the recent 6 goes too. Exactly
    // 14 days is not yet stale. An undated notice is never stale itself but falls under the same
    // id rule: 4 is dropped below 9 and kept above 2. An empty list stores 0.
    const Case cases[] = {
        {{{5, 20}, {6, 3}}, 5, {6}},
        {{{5, 14}, {6, 3}}, 0, {5, 6}},
        {{{9, 20}, {6, 3}}, 9, {}},
        {{{9, 20}, {4, std::nullopt}}, 9, {}},
        {{{2, 20}, {4, std::nullopt}}, 2, {4}},
        {{}, 0, {}},
    };
    for (const Case &c : cases) {
        // Removes the stored value so that every case is a first contact again.
        defaults->clear();
        NoticeQueue queue(defaults);
        QList<OrvelNotice> list;
        for (const auto &[id, age] : c.notices)
            list.append(notice(id, age));
        merge(queue, list);
        EXPECT_EQ(lastSeen(), c.stored);
        EXPECT_EQ(ids(queue.unread()), c.queued);
        EXPECT_EQ(queue.revision(), 1);
    }
}

TEST_F(NoticeQueueTest, AfterFirstContactOnlyIdsDecide)
{
    defaults->setValue(NoticeQueue::kLastSeenKey, 10);
    NoticeQueue queue(defaults);
    // With a stored value the dates play no part: 11 is queued although it is a year old, and 10
    // is left out although it is from yesterday.
    merge(queue, {notice(11, 365), notice(10, 1), notice(12)});
    EXPECT_EQ(ids(queue.unread()), (QList<int64_t>{11, 12}));
}

TEST_F(NoticeQueueTest, QueueHoldsTwentyAndKeepsTheShowingOneFirst)
{
    defaults->setValue(NoticeQueue::kLastSeenKey, 0);
    NoticeQueue queue(defaults);
    QList<OrvelNotice> list;
    // Given in falling order to show that the queue sorts by id. The lowest twenty stay, so 21 to
    // 25 are dropped.
    for (int id = 25; id >= 1; --id)
        list.append(notice(id));
    merge(queue, list);
    EXPECT_EQ(queue.unread().size(), 20);
    EXPECT_EQ(queue.unread().first().id, 1);
    EXPECT_EQ(queue.unread().last().id, 20);

    // From here on notice 1 is showing, which protects its place in the next merge.
    ASSERT_EQ(queue.nextNotice(w1)->id, 1);
    QList<OrvelNotice> later;
    for (int id = 30; id <= 60; ++id)
        later.append(notice(id));
    later.append(notice(1));
    merge(queue, later);
    EXPECT_EQ(queue.unread().size(), 20);
    // The new list replaces the waiting notices, 2 to 20, but the showing one stays in front and
    // is not doubled by the second copy of 1. That leaves room for 19 more, 30 to 48.
    EXPECT_EQ(ids(queue.unread()).mid(0, 3), (QList<int64_t>{1, 30, 31}));
    // The showing notice is not counted among the remaining ones.
    EXPECT_EQ(queue.remaining(), 19);
    EXPECT_EQ(queue.revision(), 2);
}

TEST_F(NoticeQueueTest, OneWindowAtATime)
{
    defaults->setValue(NoticeQueue::kLastSeenKey, 0);
    NoticeQueue queue(defaults);
    merge(queue, {notice(1), notice(2)});
    EXPECT_EQ(queue.nextNotice(w1)->id, 1);
    EXPECT_FALSE(queue.nextNotice(w2));
    // Asking again from the same window returns the same notice instead of moving on.
    EXPECT_EQ(queue.nextNotice(w1)->id, 1);
    queue.markSeen(w2); // not the showing window: nothing
    EXPECT_EQ(lastSeen(), 0);
    queue.markSeen(w1);
    EXPECT_EQ(lastSeen(), 1);
    EXPECT_EQ(queue.nextNotice(w2)->id, 2);
    EXPECT_FALSE(queue.nextNotice(w1));
}

TEST_F(NoticeQueueTest, AWindowClosedWithItsNoticeOpenFreesTheQueue)
{
    defaults->setValue(NoticeQueue::kLastSeenKey, 0);
    NoticeQueue queue(defaults);
    merge(queue, {notice(1), notice(2)});
    ASSERT_EQ(queue.nextNotice(w1)->id, 1);
    queue.windowClosed(w2); // another window: nothing
    EXPECT_TRUE(queue.showing());
    queue.windowClosed(w1);
    EXPECT_FALSE(queue.showing());
    // Closing is not seeing: the stored value stays, and the same notice goes to the next window
    // that asks.
    EXPECT_EQ(lastSeen(), 0); // still unread
    EXPECT_EQ(queue.nextNotice(w2)->id, 1);
}

TEST_F(NoticeQueueTest, SeenValueNeverDecreases)
{
    defaults->setValue(NoticeQueue::kLastSeenKey, 0);
    NoticeQueue queue(defaults);
    merge(queue, {notice(3), notice(5)});
    ASSERT_EQ(queue.nextNotice(w1)->id, 3);
    defaults->setValue(NoticeQueue::kLastSeenKey, 8); // another process saw more
    // The notice shown has id 3, but the stored 8 is higher and must win. Notice 5 is then also at
    // or below the seen value, so nothing is left to show.
    queue.markSeen(w1);
    EXPECT_EQ(lastSeen(), 8);
    EXPECT_FALSE(queue.nextNotice(w1));
}

} // namespace
