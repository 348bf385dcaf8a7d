/*
 * Tests the notice side of OrvelWebServices from the fetch to the windows. fetchNoticesOnce() asks
 * the server for the list, a usable answer is merged into the queue and announced by
 * noticesRevised, and windows then take notices from that shared queue under their own id. A last
 * test checks the type and the initial consent of the reporting object the services make.
 */
#include "web/orvel_reporting.h"
#include "web/orvel_web_services.h"
#include "web/web_context.h"
#include "web_fixture.h"

#include <QSignalSpy>

using namespace orvel;

namespace orvel::test {
namespace {

class NoticeFetchTest : public WebFixture {
  protected:
    QByteArray list(int count, int64_t firstID = 1)
    {
        // One arg() call fills both places marked %1, so firstID 1 gives id 1 with title T1, then
        // id 2 with T2.
        QByteArray items;
        for (int i = 0; i < count; ++i)
            items += (i ? "," : "") + QStringLiteral(R"({"id":%1,"title":"T%1","date":"2025-05-30"})")
                                          .arg(firstID + i)
                                          .toUtf8();
        return R"({"app":"orvel","notices":[)" + items + "]}";
    }
};

TEST_F(NoticeFetchTest, FetchesOnceAndMergesOnlyA200)
{
    struct Case {
        int status;
        QByteArray body;
        int revision;
    };
    // A valid list sent with status 500 and a 200 answer naming another app both leave the
    // revision at 0.
    const Case cases[] = {{200, list(2), 1},
                          {204, "", 0},
                          {304, "", 0},
                          {500, list(2), 0},
                          {200, R"({"app":"other","notices":[]})", 0}};
    for (const Case &c : cases) {
        env.defaults->clear();
        server.clearRequests();
        server.answer(c.status, c.body);
        OrvelWebServices services(env);
        QSignalSpy revised(&services, &WebServices::noticesRevised);
        // The fetch's reply is over, merged or not, when the process's
        // notice client says so.
        WebContext process(env);
        QSignalSpy ended(&process.noticeNetwork, &QNetworkAccessManager::finished);
        services.fetchNoticesOnce();
        // The second call must add no request, which the count of 1 below confirms.
        services.fetchNoticesOnce();
        EXPECT_TRUE(waitFor([&] { return ended.count() > 0; })) << c.status;
        EXPECT_EQ(services.noticeQueue().revision(), c.revision) << c.status;
        EXPECT_EQ(revised.count(), c.revision);
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().path, "/apps/notices.php?app=orvel");
    }
}

TEST_F(NoticeFetchTest, WindowsShareTheQueue)
{
    server.answer(200, list(3));
    OrvelWebServices services(env);
    QSignalSpy revised(&services, &WebServices::noticesRevised);
    services.fetchNoticesOnce();
    ASSERT_TRUE(waitFor([&] { return revised.count() == 1; }));
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const auto shown = services.nextNotice(a);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, 1);
    EXPECT_EQ(shown->day, QStringLiteral("2025-05-30"));
    EXPECT_EQ(services.remainingNotices(), 2);
    // Window a still holds notice 1, so b gets nothing, though two more wait in the queue.
    EXPECT_FALSE(services.nextNotice(b));
    // Closing the window frees the notice for the other one, unread.
    services.windowClosed(a);
    EXPECT_EQ(revised.count(), 2);
    EXPECT_EQ(services.nextNotice(b)->id, 1);
    services.markSeen(b);
    EXPECT_EQ(services.nextNotice(b)->id, 2);
    // Of three notices, 1 is seen and 2 is on show in b, which leaves one.
    EXPECT_EQ(services.remainingNotices(), 1);
}

TEST_F(NoticeFetchTest, ReportingObjectsComeFromTheServices)
{
    OrvelWebServices services(env);
    auto reporting = services.makeReporting();
    ASSERT_NE(dynamic_cast<OrvelReporting *>(reporting.get()), nullptr);
    EXPECT_EQ(reporting->storedConsent(), WebServices::CrashConsent::Undecided);
}

} // namespace
} // namespace orvel::test
