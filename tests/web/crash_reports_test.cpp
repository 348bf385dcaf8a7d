/*
 * Checks how crash reports are cleaned, chosen, sent and remembered. The first two tests call the
 * CrashReportText functions directly; the rest put files in the crash folder and let
 * OrvelReporting scan them into its pending list, which is then sent to the local server or marked
 * seen. Results are read back from the pending list, the seen list in the settings and the
 * requests the server recorded. Several OrvelReporting objects on one context play several
 * windows, so the order of scan, send and destruction matters in those tests.
 */
#include "web/crash_report_text.h"
#include "web/orvel_reporting.h"
#include "web/web_context.h"
#include "support/fifo_release.h"
#include "web_fixture.h"

#include <optional>

#include <sys/stat.h>

using namespace orvel;

namespace orvel::test {
namespace {

TEST(CrashReportTextTest, Redaction)
{
    // The user name is not passed in: it has to come from the last part of home, as "/home/al"
    // gives "al".
    struct Case {
        QString home;
        QString text;
        QString expected;
    };
    // Two rules meet here. The user name is replaced both inside the home path and as a word of
    // its own. For the listed keys a quoted value is blanked and the spacing becomes " : ",
    // whatever it was before; the bare number 42 and the unlisted otherUUID pass through
    // unchanged.
    const Case cases[] = {
        {"/home/alice", "at /home/alice/song.orvel by alice", "at /home/USER/song.orvel by USER"},
        {"/home/al", "at /home/al/x by al", "at /home/USER/x by al"},
        {"/home/bob", "\"crashReporterKey\":\"ABC-1\"", "\"crashReporterKey\" : \"(伏せました)\""},
        {"/home/bob", "\"sessionUUID\"  :   \"x y\"", "\"sessionUUID\" : \"(伏せました)\""},
        {"/home/bob", "\"sleepWakeUUID\" : \"1\", \"deviceIdentifierForVendor\" : \"2\"",
         "\"sleepWakeUUID\" : \"(伏せました)\", \"deviceIdentifierForVendor\" : \"(伏せました)\""},
        {"/home/bob", "\"crashReporterKey\" : 42", "\"crashReporterKey\" : 42"},
        {"/home/bob", "\"otherUUID\" : \"keep\"", "\"otherUUID\" : \"keep\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CrashReportText::redact(c.text, c.home), c.expected) << qPrintable(c.text);
}

TEST(CrashReportTextTest, NamesAndShellMarker)
{
    // The match is case-sensitive and the name must end in .ips, so a further extension such as
    // .gz rules it out.
    EXPECT_TRUE(CrashReportText::isReportName("Orvel-2025-01-01-000000-1.ips"));
    EXPECT_FALSE(CrashReportText::isReportName("orvel-2025-01-01-000000-1.ips"));
    EXPECT_FALSE(CrashReportText::isReportName("Orvel-2025.ips.gz"));
    // The marker is matched as literal text with a space on both sides of the colon. That is why
    // the same "bash" without spaces, in the last check, is no marker.
    for (const char *shell : {"sh", "bash", "dash", "zsh", "ksh", "fish"})
        EXPECT_TRUE(CrashReportText::hasShellMarker(
            QStringLiteral("\"parentProc\" : \"%1\"").arg(QLatin1String(shell))));
    EXPECT_FALSE(CrashReportText::hasShellMarker("\"parentProc\" : \"systemd\""));
    EXPECT_FALSE(CrashReportText::hasShellMarker("\"parentProc\":\"bash\""));
}

class CrashReportsTest : public WebFixture {
  protected:
    // The base fixture comes first because the context is built from its env. Tests that change
    // the environment afterwards do so through context->env.
    void SetUp() override
    {
        WebFixture::SetUp();
        context = std::make_shared<WebContext>(env);
    }
    // Each call gives a separate object on the same context, like one more window of the program.
    std::unique_ptr<OrvelReporting> make() { return std::make_unique<OrvelReporting>(context); }
    // Sorted, so that the tests do not depend on the order in which names were stored.
    QStringList seen()
    {
        QStringList list = env.defaults->value(OrvelReporting::kSeenCrashesKey).toStringList();
        list.sort();
        return list;
    }
    // n must be a single digit: it follows a fixed 0, so 7 gives 2025-01-07. A higher n is a later
    // date.
    static QString name(int n) { return QStringLiteral("Orvel-2025-01-0%1-000000-1.ips").arg(n); }
    // Keeps the order of the pending list, so comparisons also check newest first.
    static QStringList names(const OrvelReporting &r)
    {
        QStringList out;
        for (const auto &p : r.pendingCrashes())
            out.append(QFileInfo(p.path).fileName());
        return out;
    }
    // Starts a send and waits for its completion. If none comes before waitFor gives up, the
    // result stays empty and equals neither true nor false, so the caller's check fails. With once
    // set, the reports may go out without a stored consent.
    std::optional<bool> send(OrvelReporting &r, bool once = false)
    {
        std::optional<bool> result;
        r.sendPendingCrashes(once, [&result](bool ok) { result = ok; });
        waitFor([&] { return result.has_value(); });
        return result;
    }
    // The reverse of SetUp: the context is released before the base fixture takes down what it was
    // built from.
    void TearDown() override
    {
        flush();
        context.reset();
        WebFixture::TearDown();
    }
    std::shared_ptr<WebContext> context;
};

TEST_F(CrashReportsTest, ScanTakesTheNewestOwnReportsUpToTheLimit)
{
    // Seven good reports against a limit of five. The decoys below are dated so that most would
    // sort ahead of good ones; a decoy that was accepted, or merely counted towards the limit,
    // would change the expected list.
    for (int n = 1; n <= 7; ++n)
        writeReport(name(n), "report " + QByteArray::number(n) + " /home/alice");
    writeReport("orvel-2025-01-09-000000-1.ips", "lower case");
    writeReport("Orvel-2025-01-09-000000-1.ips.bak", "further extension");
    writeReport("Orvel-2025-01-08-000000-1.ips", "\"parentProc\" : \"bash\"");
    // The bytes ff and fe never occur in valid UTF-8. The time 500000 places this file between
    // name(6) and name(7), inside the range the scan has to read.
    writeReport("Orvel-2025-01-06-500000-1.ips", QByteArray("\xff\xfe bad utf-8"));
    // One byte over the limit is enough for the report to be passed over.
    writeReport("Orvel-2025-01-06-600000-1.ips", QByteArray(CrashReportText::kLargestReportBytes + 1, 'x'));
    // A folder with a valid report name, and the newest date of all, must not be taken for a
    // report.
    QDir(env.crashFolder).mkpath("Orvel-2025-01-09-000000-2.ips");
    auto reporting = make();
    reporting->scanCrashReports(5);
    EXPECT_EQ(names(*reporting), (QStringList{name(7), name(6), name(5), name(4), name(3)}));
    // The body is redacted during the scan, so the pending list already holds the text without the
    // user name.
    EXPECT_EQ(reporting->pendingCrashes().first().body, QStringLiteral("report 7 /home/USER"));
    // Only the shell run is remembered; unreadable ones are tried again.
    EXPECT_EQ(seen(), (QStringList{"Orvel-2025-01-08-000000-1.ips"}));
}

// A FIFO named like a report would hold up the window's start if it were
// opened for reading; it is passed over like any unreadable report.
TEST_F(CrashReportsTest, AFifoAmongTheReportsIsPassedOver)
{
    writeReport(name(1), "one");
    // Dated later than the real report, so a scan that goes from the newest down meets the FIFO
    // first.
    const QString fifo = QDir(env.crashFolder).filePath(name(9));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Set up before the scan, since opening a FIFO for reading blocks until a writer appears.
    // released() must still be false afterwards.
    orvel::testing::FifoRelease release(fifo);
    auto reporting = make();
    reporting->scanCrashReports(5);
    EXPECT_FALSE(release.released()) << "the scan waited on the FIFO";
    EXPECT_EQ(names(*reporting), QStringList{name(1)});
}

TEST_F(CrashReportsTest, MissingFolderChangesNothing)
{
    // The list starts with an entry so that a scan which cleared or rewrote it would be noticed.
    env.defaults->setValue(OrvelReporting::kSeenCrashesKey, QStringList{"x"});
    context->env.crashFolder = dir.filePath("absent");
    auto reporting = make();
    reporting->scanCrashReports(5);
    EXPECT_FALSE(reporting->hasPendingCrashes());
    EXPECT_EQ(seen(), QStringList{"x"});
}

TEST_F(CrashReportsTest, AllAcceptedAreSentSealedAndSeen)
{
    // A stored "allowed" is what lets send() work here without the one-time flag.
    env.defaults->setValue(OrvelReporting::kConsentKey, "allowed");
    writeReport(name(1), "one at /home/alice");
    writeReport(name(2), "two");
    // 201 counts as accepted, like the 200 used in the other tests.
    server.answer(201);
    auto reporting = make();
    reporting->scanCrashReports(5);
    ASSERT_EQ(send(*reporting), true);
    EXPECT_EQ(reporting->lastSendResult(), QStringLiteral("送りました（2件）"));
    EXPECT_FALSE(reporting->hasPendingCrashes());
    EXPECT_EQ(seen(), (QStringList{name(1), name(2)}));
    ASSERT_EQ(server.requests().size(), 2);
    // A set, because the test does not fix the order in which the two reports arrive.
    QSet<QByteArray> texts;
    for (const HttpRequest &r : server.requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/api/v1/orvel/crash");
        EXPECT_EQ(r.headers.value("content-type"), "application/json");
        const QJsonObject body = json(r);
        // QJsonObject returns its keys sorted, so this compares the exact set of members. The
        // report text may appear nowhere but inside "sealed".
        EXPECT_EQ(body.keys(), (QStringList{"app", "build", "os", "sealed", "version"}));
        EXPECT_EQ(body.value("build").toInteger(), 120);
        EXPECT_FALSE(r.body.contains("alice"));
        texts.insert(opened(r));
    }
    EXPECT_EQ(texts, (QSet<QByteArray>{"one at /home/USER", "two"}));
}

TEST_F(CrashReportsTest, OneRefusedReportIsOfferedAgain)
{
    env.defaults->setValue(OrvelReporting::kConsentKey, "allowed");
    writeReport(name(1), "one");
    writeReport(name(2), "two");
    // The handler decides by the opened text, not by arrival order, so it is always "two" that
    // gets the 500.
    server.setHandler([this](const HttpRequest &r) {
        return HttpResponse{opened(r) == "one" ? 200 : 500, {}};
    });
    auto reporting = make();
    reporting->scanCrashReports(5);
    // One refusal makes the whole result false, although the other report was accepted.
    ASSERT_EQ(send(*reporting), false);
    EXPECT_EQ(reporting->lastSendResult(), QStringLiteral("2件のうち 1件だけ送れました"));
    // The pending list is emptied even for the refused report. Since only the accepted name was
    // added to the seen list, a later scan finds the refused one again.
    EXPECT_FALSE(reporting->hasPendingCrashes());
    EXPECT_EQ(seen(), QStringList{name(1)});
    auto next = make();
    next->scanCrashReports(5);
    EXPECT_EQ(names(*next), QStringList{name(2)});
}

TEST_F(CrashReportsTest, NothingIsSentWithoutConsentOrKey)
{
    writeReport(name(1), "one");
    server.answer(200);
    auto reporting = make();
    reporting->scanCrashReports(5);
    EXPECT_EQ(reporting->storedConsent(), WebServices::CrashConsent::Undecided);
    std::optional<bool> result;
    // Called directly instead of through send(): without consent the completion must run before
    // the call returns, so nothing waits here. The report stays pending and no result text is set.
    reporting->sendPendingCrashes(false, [&result](bool ok) { result = ok; });
    EXPECT_EQ(result, false); // at once
    EXPECT_TRUE(reporting->hasPendingCrashes());
    EXPECT_FALSE(reporting->lastSendResult());

    // Allowed, but the key was never supplied: counted as not sent.
    context->env.recipientKeyText.clear();
    env.defaults->setValue(OrvelReporting::kConsentKey, "allowed");
    // The same pending report is tried again, now with consent. It fails before any request is
    // made and is not marked seen.
    EXPECT_EQ(send(*reporting), false);
    EXPECT_EQ(reporting->lastSendResult(), QStringLiteral("1件のうち 0件だけ送れました"));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(seen().isEmpty());
}

TEST_F(CrashReportsTest, OneTimePermissionLeavesTheConsentUndecided)
{
    writeReport(name(1), "one");
    server.answer(200);
    auto reporting = make();
    reporting->scanCrashReports(5);
    // The flag stands in for the consent for this send alone; nothing is written under the consent
    // key.
    EXPECT_EQ(send(*reporting, true), true);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(env.defaults->contains(OrvelReporting::kConsentKey));
}

TEST_F(CrashReportsTest, DeniedReportsAreSeen)
{
    writeReport(name(1), "one");
    auto reporting = make();
    reporting->scanCrashReports(5);
    // Marking adds the names to the seen list and empties the pending list without a send.
    reporting->markPendingCrashesSeen();
    EXPECT_FALSE(reporting->hasPendingCrashes());
    EXPECT_EQ(seen(), QStringList{name(1)});
}

TEST_F(CrashReportsTest, TwoWindowsTakeEachReportOnce)
{
    env.defaults->setValue(OrvelReporting::kConsentKey, "allowed");
    writeReport(name(1), "one");
    writeReport(name(2), "two");
    server.answer(200);
    auto first = make();
    auto second = make();
    // With a limit of one the first window takes the newest, name(2). The second has room for five
    // but gets just name(1), because a report held by one window is not offered to another.
    first->scanCrashReports(1);
    second->scanCrashReports(5);
    EXPECT_EQ(names(*first), QStringList{name(2)});
    EXPECT_EQ(names(*second), QStringList{name(1)});

    // While the first window sends, a third one does not take its report.
    std::optional<bool> sent;
    // Not send(), which would wait for the end: the third window has to scan while this request is
    // still under way. It finds nothing, as name(2) is being sent and name(1) is held by the
    // second window.
    first->sendPendingCrashes(false, [&sent](bool ok) { sent = ok; });
    auto third = make();
    third->scanCrashReports(5);
    EXPECT_FALSE(third->hasPendingCrashes());
    // Until the send has ended: the pending list empties as it starts.
    ASSERT_TRUE(waitFor([&] { return sent.has_value(); }));
    EXPECT_TRUE(*sent);
    EXPECT_EQ(server.requests().size(), 1);

    // A window that closes without answering gives its report back.
    second.reset();
    third->scanCrashReports(5);
    EXPECT_EQ(names(*third), QStringList{name(1)});
}

} // namespace
} // namespace orvel::test
