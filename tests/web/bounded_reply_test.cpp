// Every reply of the web service is taken up to 1 MiB: the two GETs and the
// two sealed POSTs against the local HTTPS server, with a body at the limit
// and one byte past it, announced by its length or only ended by the
// connection.
#include "web/bounded_reply.h"
#include "web/orvel_reporting.h"
#include "web/orvel_web_services.h"
#include "web/web_context.h"
#include "web_fixture.h"

#include <QSignalSpy>

using namespace orvel;

namespace orvel::test {
namespace {

enum class Request { updateCheck, notices, crashReport, feedback };

const char *nameOf(Request request)
{
    switch (request) {
    case Request::updateCheck:
        return "update check";
    case Request::notices:
        return "notices";
    case Request::crashReport:
        return "crash report";
    case Request::feedback:
        return "feedback";
    }
    return "?";
}

class BoundedReplyTest : public WebFixture {
  protected:
    // A body of exactly `size` bytes that reads as this request's answer
    // when the size allows (JSON may end in spaces).
    static QByteArray bodyOf(Request request, qsizetype size)
    {
        QByteArray start;
        if (request == Request::updateCheck)
            start = R"({"version":"1.3","build":121,"url":"https://corvane.example/"})";
        else if (request == Request::notices)
            start = R"({"app":"orvel","notices":[{"id":1,"title":"T","date":"2025-05-30"}]})";
        else
            start = R"({"ok":true})";
        return start + QByteArray(size - start.size(), ' ');
    }

    // Runs the request once against the server's answer; true when it
    // succeeded as an intact reply would.
    bool succeeds(Request request)
    {
        auto context = std::make_shared<WebContext>(env);
        switch (request) {
        case Request::updateCheck: {
            OrvelReporting reporting(context);
            std::optional<std::optional<OrvelUpdateInfo>> got;
            reporting.checkForUpdateInfo([&got](std::optional<OrvelUpdateInfo> info) { got = info; });
            EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
            EXPECT_EQ(reporting.updateCheckFailed(), !(got && *got));
            return got && got->has_value();
        }
        case Request::notices: {
            OrvelWebServices services(env);
            // The services fetch on the process's notice client, which says
            // when the reply is over, taken or refused.
            QSignalSpy ended(&context->noticeNetwork, &QNetworkAccessManager::finished);
            services.fetchNoticesOnce();
            EXPECT_TRUE(waitFor([&] { return ended.count() > 0; }));
            return services.noticeQueue().revision() > 0;
        }
        case Request::crashReport: {
            env.defaults->setValue(OrvelReporting::kConsentKey, "allowed");
            writeReport(QStringLiteral("Orvel-2025-01-01-000000-1.ips"), "report");
            OrvelReporting reporting(context);
            reporting.scanCrashReports(5);
            std::optional<bool> result;
            reporting.sendPendingCrashes(false, [&result](bool ok) { result = ok; });
            EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
            const bool seen = !env.defaults->value(OrvelReporting::kSeenCrashesKey).toStringList().isEmpty();
            EXPECT_EQ(seen, result.value_or(false)) << "only an accepted report is seen";
            return result.value_or(false);
        }
        case Request::feedback: {
            OrvelReporting reporting(context);
            std::optional<bool> result;
            reporting.sendFeedback(QStringLiteral("要望"), QStringLiteral("本文"), QString(), false,
                                   [&result](bool ok) { result = ok; });
            EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
            EXPECT_EQ(reporting.lastSendResult(),
                      result.value_or(false) ? QStringLiteral("送りました。ありがとうございます。")
                                             : QStringLiteral("送れませんでした（通信できません）"));
            return result.value_or(false);
        }
        }
        return false;
    }
};

TEST_F(BoundedReplyTest, AReplyPastTheLimitFailsAsADamagedOneWithOrWithoutItsLength)
{
    for (Request request : {Request::updateCheck, Request::notices, Request::crashReport, Request::feedback}) {
        for (bool noLength : {false, true}) {
            for (qsizetype size : {BoundedReply::kLimitBytes, BoundedReply::kLimitBytes + 1}) {
                SCOPED_TRACE(std::string(nameOf(request)) + (noLength ? ", no length, " : ", length, ") +
                             std::to_string(size) + " bytes");
                env.defaults->clear();
                QDir(env.crashFolder).removeRecursively();
                QDir().mkpath(env.crashFolder);
                server.clearRequests();
                const QByteArray body = bodyOf(request, size);
                server.setHandler([body, noLength](const HttpRequest &) {
                    HttpResponse response{200, body};
                    response.noLength = noLength;
                    return response;
                });
                EXPECT_EQ(succeeds(request), size <= BoundedReply::kLimitBytes);
                EXPECT_EQ(server.requests().size(), 1);
                flush();
            }
        }
    }
}

} // namespace
} // namespace orvel::test
