/*
 * Exercises the update check of OrvelReporting against the fixture's local server. A test first
 * sets the server's answer, the stored skip build or the environment, then builds the reporting
 * object over a WebContext and starts a check. The completion delivers the offered update or
 * nothing, while hasUpdate() and updateCheckFailed() show the state left in the object. The
 * remaining tests cover a reply that outlives its object and setters given a value they already
 * hold.
 */
#include "web/orvel_reporting.h"
#include "web/web_context.h"
#include "web_fixture.h"

#include <QSignalSpy>

using namespace orvel;

namespace orvel::test {
namespace {

class UpdateCheckTest : public WebFixture {
  protected:
    std::unique_ptr<OrvelReporting> make()
    {
        return std::make_unique<OrvelReporting>(std::make_shared<WebContext>(env));
    }
    static QByteArray doc(int64_t build)
    {
        return QStringLiteral(R"({"version":"1.3","build":%1,"url":"https://corvane.example/"})")
            .arg(build)
            .toUtf8();
    }
    // Runs one check; the value the completion got, or a marker when none came.
    std::optional<std::optional<OrvelUpdateInfo>> check(OrvelReporting &reporting)
    {
        // The outer optional says whether the completion ran, the inner one whether it brought an
        // update. Callers assert on the outer one first, since reading through an empty one is
        // undefined.
        std::optional<std::optional<OrvelUpdateInfo>> got;
        reporting.checkForUpdateInfo([&got](std::optional<OrvelUpdateInfo> info) { got = info; });
        waitFor([&] { return got.has_value(); });
        return got;
    }
};

TEST_F(UpdateCheckTest, OffersOnlyANewerBuildThatIsNotSkipped)
{
    struct Case {
        int64_t published;
        int skip; // 0: none stored
        bool offered;
    };
    // The first three rows place the running build at 120: 121 is offered, 120 and 119 are not.
    // With 121 skipped, 121 is held back but 122 is offered, so a skip does not silence a later
    // build.
    const Case cases[] = {{121, 0, true}, {120, 0, false}, {119, 0, false}, {121, 121, false},
                          {122, 121, true}};
    for (const Case &c : cases) {
        env.defaults->setValue(OrvelReporting::kSkipBuildKey, c.skip);
        server.answer(200, doc(c.published));
        auto reporting = make();
        const auto got = check(*reporting);
        ASSERT_TRUE(got) << c.published;
        EXPECT_EQ(got->has_value(), c.offered) << c.published << " skip " << c.skip;
        EXPECT_EQ(reporting->hasUpdate(), c.offered);
        EXPECT_FALSE(reporting->updateCheckFailed());
    }
    const HttpRequest &request = server.requests().last();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/v1/orvel/latest.json");
}

TEST_F(UpdateCheckTest, FailedChecksOfferNothing)
{
    struct Case {
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {500, doc(121)}, // an error page that looks like a document
        {200, R"({"version":"1.3","build":"121","url":"https://x/"})"},
        {200, "<html>"},
        {200, ""},
        {404, ""},
    };
    for (const Case &c : cases) {
        server.answer(c.status, c.body);
        auto reporting = make();
        // An offer is planted first, so the check below proves that a failed answer withdraws an
        // earlier offer instead of leaving it.
        reporting->setUpdate(*OrvelUpdateInfo::fromJson(doc(500)));
        const auto got = check(*reporting);
        ASSERT_TRUE(got) << c.status;
        EXPECT_FALSE(got->has_value()) << c.status << c.body.constData();
        EXPECT_FALSE(reporting->hasUpdate());
        EXPECT_TRUE(reporting->updateCheckFailed());
    }
}

TEST_F(UpdateCheckTest, TimeOutCountsAsFailed)
{
    // Set before make(), which hands env to the context. The completion must still run, with
    // nothing in it.
    env.requestTimeoutMs = 300;
    server.setHandler([](const HttpRequest &) { return HttpResponse{200, {}, true}; });
    auto reporting = make();
    const auto got = check(*reporting);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->has_value());
    EXPECT_TRUE(reporting->updateCheckFailed());
}

TEST_F(UpdateCheckTest, ReplyAfterTheObjectIsGoneChangesNothing)
{
    server.answer(200, doc(121));
    auto context = std::make_shared<WebContext>(env);
    auto reporting = std::make_unique<OrvelReporting>(context);
    bool called = false;
    // The spy watches the context's network, which outlives the reporting object. Without waiting
    // for its signal, a false `called` would prove nothing.
    QSignalSpy ended(&context->network, &QNetworkAccessManager::finished);
    reporting->checkForUpdateInfo([&called](std::optional<OrvelUpdateInfo>) { called = true; });
    reporting.reset();
    waitFor([&] { return !server.requests().isEmpty(); });
    ASSERT_TRUE(waitFor([&] { return ended.count() > 0; })) << "the reply never came";
    EXPECT_FALSE(called);
}

TEST_F(UpdateCheckTest, EqualValuesNotifyNobody)
{
    auto reporting = make();
    int changes = 0;
    QObject::connect(reporting.get(), &OrvelReporting::propertyChanged, [&changes] { ++changes; });
    const auto info = *OrvelUpdateInfo::fromJson(doc(121));
    reporting->setUpdate(info);
    reporting->setUpdate(info);
    // Both are the values a new object starts with, so the one change counted is the first
    // setUpdate().
    reporting->setUpdateCheckFailed(false);
    reporting->setLastSendResult(std::nullopt);
    EXPECT_EQ(changes, 1);
}

TEST_F(UpdateCheckTest, NoHttpsRootMeansNoRequest)
{
    // An http root ends the check before a request is made, yet the completion still runs.
    env.serviceRoot = QUrl(QStringLiteral("http://127.0.0.1/"));
    auto reporting = make();
    const auto got = check(*reporting);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->has_value());
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
} // namespace orvel::test
