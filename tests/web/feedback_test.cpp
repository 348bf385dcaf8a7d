/*
 * Sends feedback through OrvelReporting to the local server and checks what is refused beforehand,
 * what goes into the request and which text the user is left with. Each test calls send(), which
 * waits for the completion, then looks at lastSendResult(), the recorded requests and the stored
 * time of the last accepted message. That time is compared with the fixture's clock, so a test
 * that sends again after a success has to move the clock first.
 */
#include "web/orvel_reporting.h"
#include "web/web_context.h"
#include "web_fixture.h"

using namespace orvel;

namespace orvel::test {
namespace {

class FeedbackTest : public WebFixture {
  protected:
    // The server accepts everything by default; tests that need a refusal replace the answer.
    void SetUp() override
    {
        WebFixture::SetUp();
        context = std::make_shared<WebContext>(env);
        reporting = std::make_unique<OrvelReporting>(context);
        server.answer(200);
    }
    // The completion's value; none when it never came.
    std::optional<bool> send(const QString &text, bool diagnostics = true,
                             const QString &reply = QString())
    {
        std::optional<bool> result;
        reporting->sendFeedback(QStringLiteral("要望"), text, reply, diagnostics,
                                [&result](bool ok) { result = ok; });
        waitFor([&] { return result.has_value(); });
        return result;
    }
    // The reporting object goes before the context it was made with, and both before the base
    // fixture.
    void TearDown() override
    {
        flush();
        reporting.reset();
        context.reset();
        WebFixture::TearDown();
    }
    std::shared_ptr<WebContext> context;
    std::unique_ptr<OrvelReporting> reporting;
};

TEST_F(FeedbackTest, ChecksInOrderBeforeAnythingIsSent)
{
    struct Case {
        QString text;
        std::optional<QString> result;
    };
    const QString tooLong = QStringLiteral("本文が長すぎます。短くしてください。");
    // A text of white space alone, the ideographic space included, is refused without a message.
    // The others are each 5001 bytes in UTF-8, one over the limit: 5001 letters, 1667 characters
    // of 3 bytes, and a space with 5000 letters.
    const Case cases[] = {
        {QStringLiteral(" \n\t\u3000 "), std::nullopt},
        {QString(5001, QLatin1Char('a')), tooLong},
        {QStringLiteral("あ").repeated(1667), tooLong},
        // Spaces count towards the limit.
        {QStringLiteral(" ") + QString(5000, QLatin1Char('a')), tooLong},
    };
    for (const Case &c : cases) {
        // Cleared each time, because the long texts share one message and a leftover from the case
        // before would hide a missing one.
        reporting->setLastSendResult(std::nullopt);
        EXPECT_EQ(send(c.text), false);
        EXPECT_EQ(reporting->lastSendResult(), c.result);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FeedbackTest, LimitIsInBytes)
{
    // Exactly 5000 bytes is still accepted. The second text has 1666 characters of 3 bytes, 4998
    // in all, and shows that bytes are counted, not characters.
    EXPECT_EQ(send(QString(5000, QLatin1Char('a'))), true);
    // Past the one-minute wait that the first accepted message started.
    clock = clock.addSecs(120);
    EXPECT_EQ(send(QStringLiteral("あ").repeated(1666)), true);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(FeedbackTest, SealedMembersAndDiagnostics)
{
    ASSERT_EQ(send(QStringLiteral("  untrimmed text \n"), true), true);
    const HttpRequest &with = server.requests().last();
    EXPECT_EQ(with.path, "/api/v1/orvel/feedback");
    const QJsonObject body = json(with);
    EXPECT_EQ(body.keys(), (QStringList{"app", "build", "kind", "locale", "os", "sealed", "version"}));
    EXPECT_EQ(body.value("kind").toString(), QStringLiteral("要望"));
    EXPECT_EQ(body.value("locale").toString(), QStringLiteral("ja_JP"));
    EXPECT_EQ(body.value("build").toInteger(), 120);
    // The text must not be readable in the request itself, only after opening the sealed member.
    EXPECT_FALSE(with.body.contains("untrimmed"));
    const QJsonObject inner = QJsonDocument::fromJson(opened(with)).object();
    // Leading and trailing white space is sent as typed; it is not trimmed after the check for an
    // empty text.
    EXPECT_EQ(inner.value("text").toString(), QStringLiteral("  untrimmed text \n"));
    // The member is present even without a reply address, as an empty string. toString() alone
    // would not tell that from a missing member.
    EXPECT_TRUE(inner.contains("reply_to"));
    EXPECT_EQ(inner.value("reply_to").toString(), QString());
    EXPECT_EQ(reporting->lastSendResult(), QStringLiteral("送りました。ありがとうございます。"));

    clock = clock.addSecs(61);
    ASSERT_EQ(send(QStringLiteral("second"), false, QStringLiteral("me@example.com")), true);
    const HttpRequest &without = server.requests().last();
    // Without diagnostics the build, locale, os and version members are left out altogether, not
    // sent empty.
    EXPECT_EQ(json(without).keys(), (QStringList{"app", "kind", "sealed"}));
    EXPECT_EQ(QJsonDocument::fromJson(opened(without)).object().value("reply_to").toString(),
              QStringLiteral("me@example.com"));
}

TEST_F(FeedbackTest, OncePerMinuteAfterAnAcceptedMessage)
{
    const QString wait = QStringLiteral("続けて送れません。あと %1 秒 お待ちください。");
    ASSERT_EQ(send(QStringLiteral("first")), true);
    struct Case {
        qint64 afterMs;
        int seconds;
    };
    // The seconds shown are the whole seconds left plus one. After 10,200 ms, 49,800 ms remain,
    // which gives 49 + 1 = 50; at 0 ms it is 60 + 1 = 61, and at 59,900 ms 0 + 1 = 1.
    for (const Case c : {Case{0, 61}, Case{500, 60}, Case{10'200, 50}, Case{59'900, 1}}) {
        // Each case is measured from the first message, so the clock is put back after it. The
        // refused attempts must not move the stored time, or the later cases would show other
        // numbers.
        const QDateTime sent = clock;
        clock = sent.addMSecs(c.afterMs);
        EXPECT_EQ(send(QStringLiteral("again")), false);
        EXPECT_EQ(reporting->lastSendResult(), wait.arg(c.seconds)) << c.afterMs;
        clock = sent;
    }
    EXPECT_EQ(server.requests().size(), 1);
    // The clock set back behind the last send does not block sending.
    clock = clock.addSecs(-3600);
    EXPECT_EQ(send(QStringLiteral("after the clock went back")), true);
}

TEST_F(FeedbackTest, FailuresLeaveTheLastSendTime)
{
    server.answer(500);
    EXPECT_EQ(send(QStringLiteral("refused")), false);
    EXPECT_EQ(reporting->lastSendResult(), QStringLiteral("送れませんでした（通信できません）"));
    // A refused message leaves no time behind, which is why the next send works at once with the
    // clock unmoved.
    EXPECT_FALSE(env.defaults->contains(OrvelReporting::kLastFeedbackKey));
    server.answer(200);
    EXPECT_EQ(send(QStringLiteral("at once again")), true);
    EXPECT_TRUE(env.defaults->contains(OrvelReporting::kLastFeedbackKey));
}

TEST_F(FeedbackTest, UnsetKeyAndTransportErrors)
{
    context->env.recipientKeyText.clear();
    EXPECT_EQ(send(QStringLiteral("text")), false);
    EXPECT_EQ(reporting->lastSendResult(), QStringLiteral("いまは送れません（送信の鍵が未設定です）"));
    EXPECT_TRUE(server.requests().isEmpty());

    // The key is put back for the second half. The attempt without a key stored no send time, so
    // no wait applies.
    context->env.recipientKeyText = keys.publicKey.toBase64();
    context->env.requestTimeoutMs = 300;
    // The third member is hang: the server takes the request and never answers, so the 300 ms
    // time-out ends it.
    server.setHandler([](const HttpRequest &) { return HttpResponse{200, {}, true}; });
    EXPECT_EQ(send(QStringLiteral("text")), false);
    const QString result = reporting->lastSendResult().value_or(QString());
    EXPECT_TRUE(result.startsWith(QStringLiteral("送れませんでした（"))) << qPrintable(result);
    // A time-out must name its own reason, unlike the fixed text used when the server answers with
    // an error status.
    EXPECT_NE(result, QStringLiteral("送れませんでした（通信できません）"));
}

} // namespace
} // namespace orvel::test
