// The service is reached over HTTPS with its certificate checked: a server
// whose certificate nothing trusts gets no request through.
#include "web/orvel_reporting.h"
#include "web/orvel_web_services.h"
#include "web/web_context.h"
#include "web_fixture.h"

#include <QSignalSpy>

using namespace orvel;

namespace orvel::test {
namespace {

class WebEnvironmentTest : public WebFixture {};

TEST_F(WebEnvironmentTest, AnUntrustedCertificateIsRefusedForEveryRequest)
{
    // The local server's certificate is made at its start and signed by
    // itself: trusted only when a test adds it, as every other test does.
    env.extraCertificates.clear();
    server.answer(200, R"({"version":"1.3","build":121,"url":"https://corvane.example/"})");
    env.defaults->setValue(OrvelReporting::kConsentKey, "allowed");
    writeReport(QStringLiteral("Orvel-2025-01-01-000000-1.ips"), "report");
    auto context = std::make_shared<WebContext>(env);

    OrvelReporting reporting(context);
    std::optional<std::optional<OrvelUpdateInfo>> update;
    reporting.checkForUpdateInfo([&update](std::optional<OrvelUpdateInfo> info) { update = info; });
    ASSERT_TRUE(waitFor([&] { return update.has_value(); }));
    EXPECT_FALSE(update->has_value());
    EXPECT_TRUE(reporting.updateCheckFailed());

    std::optional<bool> feedback;
    reporting.sendFeedback(QStringLiteral("要望"), QStringLiteral("本文"), QString(), false,
                           [&feedback](bool ok) { feedback = ok; });
    ASSERT_TRUE(waitFor([&] { return feedback.has_value(); }));
    EXPECT_FALSE(*feedback);
    // No status came back: the text is Qt's own account of the refusal.
    ASSERT_TRUE(reporting.lastSendResult());
    EXPECT_NE(*reporting.lastSendResult(), QStringLiteral("送れませんでした（通信できません）"));

    reporting.scanCrashReports(5);
    std::optional<bool> crash;
    reporting.sendPendingCrashes(false, [&crash](bool ok) { crash = ok; });
    ASSERT_TRUE(waitFor([&] { return crash.has_value(); }));
    EXPECT_FALSE(*crash);

    OrvelWebServices services(env);
    QSignalSpy revised(&services, &WebServices::noticesRevised);
    QSignalSpy ended(&context->noticeNetwork, &QNetworkAccessManager::finished);
    services.fetchNoticesOnce();
    ASSERT_TRUE(waitFor([&] { return ended.count() > 0; })) << "the notice fetch never ended";
    EXPECT_EQ(revised.count(), 0);

    EXPECT_TRUE(server.requests().isEmpty()) << "a request got past the certificate check";
}

} // namespace
} // namespace orvel::test
