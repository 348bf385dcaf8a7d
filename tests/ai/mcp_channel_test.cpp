/*
 * Runs a channel over a temporary socket and checks when a request is held for the editor, when it
 * is answered at once, and what happens to it when the channel stops or the application quits.
 * Clients send and read on worker threads while the main thread turns the event loop, so a test
 * must keep serving until a reply is ready. The count of readiness questions serves as the signal
 * that a request has arrived and is being held. Replies are compared byte for byte.
 */
#include "ai/mcp_channel.h"

#include "mcp_channel_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

using namespace orvel;

namespace orvel::test {
namespace {

using McpChannelTest = McpChannelFixture;

// The id must come back unchanged in the reply, so both expected replies below carry the same
// "b7".
const QByteArray kSummary = R"({"command":"document.summary","id":"b7"})";
const QByteArray kSwitchedOff =
    R"({"error":{"code":"notAvailable","message":"「AI と繋ぐ」が切られたので、この命令は行いませんでした"},"id":"b7","ok":false})";
const QByteArray kNoSong = R"({"error":{"code":"noDocument","message":"開いている曲がありません"},"id":"b7","ok":false})";

TEST_F(McpChannelTest, WithinTheGraceARequestWaitsForTheEditorAndAfterItRunsAtOnce)
{
    ASSERT_TRUE(start(15.0, provider()));
    SocketClient client(socketPath());
    auto reply = ask(client, kSummary);
    // The first question could be asked as the request arrives; a third shows that it is being
    // asked about repeatedly and still held.
    ASSERT_TRUE(serveUntil([&] { return readinessAsked >= 3; }));
    EXPECT_FALSE(isReady(reply)) << "the editor has not registered yet";
    ready = true;
    ASSERT_TRUE(serveUntil([&] { return isReady(reply); }));
    EXPECT_EQ(reply.get(), kNoSong);

    // Once the grace has run out, nothing waits, even while the editor is
    // not ready.
    ready = false;
    // The clock stood at 100.0 when the channel started, so a grace of 15.0 ends at exactly 115.0.
    // The boundary itself already counts as run out.
    now = 115.0;
    // Taken after the first reply, so an unchanged count afterwards proves the second request was
    // answered without asking about readiness at all.
    const int asked = readinessAsked;
    EXPECT_EQ(exchange(client, kSummary), kNoSong);
    EXPECT_EQ(readinessAsked, asked);
}

TEST_F(McpChannelTest, AChannelSwitchedOnWithoutGraceNeverWaits)
{
    ASSERT_TRUE(start(0.0, provider()));
    SocketClient client(socketPath());
    EXPECT_EQ(exchange(client, kSummary), kNoSong);
    EXPECT_EQ(readinessAsked, 0);
}

TEST_F(McpChannelTest, SwitchingOffAnswersAWaitingRequestAndRevivesNoOldConnection)
{
    ASSERT_TRUE(start(15.0, provider()));
    ASSERT_TRUE(channel->runID());
    SocketClient old(socketPath());
    auto reply = ask(old, kSummary);
    // Stopping before the request is held would test a refused connection instead of a waiting
    // request.
    ASSERT_TRUE(serveUntil([&] { return readinessAsked >= 1; }));
    channel->stop();
    EXPECT_FALSE(channel->isRunning());
    EXPECT_FALSE(channel->runID());
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    ASSERT_TRUE(serveUntil([&] { return isReady(reply); }));
    EXPECT_EQ(reply.get(), kSwitchedOff);

    // A new run serves new connections; the old one keeps its answer.
    ready = true;
    // The provider is read back from the stopped channel, which shows that stopping does not
    // discard it.
    ASSERT_TRUE(channel->startIfEnabled(true, socketPath(), channel->hostProvider(), 0.0));
    EXPECT_EQ(exchange(old, kSummary), kSwitchedOff);
    SocketClient fresh(socketPath());
    EXPECT_EQ(exchange(fresh, kSummary), kNoSong);
    // The command is unknown and has no id, yet the reply is the switched-off one without an id: a
    // connection from an ended run is refused before its command is judged.
    EXPECT_EQ(exchange(old, R"({"command":"nonsense"})"),
              QByteArray(R"({"error":{"code":"notAvailable","message":"「AI と繋ぐ」が切られたので、この命令は行いませんでした"},"ok":false})"));
}

TEST_F(McpChannelTest, SwitchingOnWhileRunningKeepsTheRunButNotesTheNewProvider)
{
    auto song = std::make_shared<MusicDocument>(smallSong());
    ASSERT_TRUE(start(15.0, provider()));
    const auto run = channel->runID();
    const McpSocketServer *server = channel->server();

    EXPECT_TRUE(channel->startIfEnabled(true, socketPath(), provider(song), 0.0));
    // The flag matters only when nothing is running: false here neither stops the run nor makes
    // the call report failure.
    EXPECT_TRUE(channel->startIfEnabled(false, socketPath(), provider(song), 0.0));
    EXPECT_EQ(channel->runID(), run);
    EXPECT_EQ(channel->server(), server);
    EXPECT_TRUE(channel->hostProvider()().document()) << "the provider kept for a later run";

    // The run still waits for the editor (its grace) and serves with its own
    // provider, which has no song.
    SocketClient client(socketPath());
    auto reply = ask(client, kSummary);
    ASSERT_TRUE(serveUntil([&] { return readinessAsked >= 2; }));
    EXPECT_FALSE(isReady(reply));
    ready = true;
    ASSERT_TRUE(serveUntil([&] { return isReady(reply); }));
    EXPECT_EQ(reply.get(), kNoSong);
}

TEST_F(McpChannelTest, AFailedOrDisabledStartKeepsTheProviderAndIsLogged)
{
    EXPECT_FALSE(channel->startIfEnabled(false, socketPath(), provider(), 15.0));
    EXPECT_FALSE(channel->isRunning());
    EXPECT_TRUE(channel->hostProvider());

    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("support"))));
    // An ordinary file occupies the socket path. The start must fail on it and must not delete it
    // to make room.
    QFile file(socketPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture a local list.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
    const bool started = start(0.0, provider());
    qInstallMessageHandler(previous);
    EXPECT_FALSE(started);
    EXPECT_FALSE(channel->isRunning());
    EXPECT_FALSE(channel->runID());
    EXPECT_EQ(logged, QStringList{QStringLiteral("Orvel MCP：口を開けませんでした notASocket")});
    EXPECT_TRUE(QFileInfo(socketPath()).isFile()) << "left alone";
}

// The application quits with a request waiting for the editor: the request
// is released, the socket goes, and nothing waits for anything.
TEST_F(McpChannelTest, QuittingWhileARequestWaitsNeitherHangsNorCrashes)
{
    // The fixture turns termination observing off, so this test replaces its channel with one that
    // stops when the application quits.
    McpChannel::Environment env = environment();
    env.observeTermination = true;
    channel = std::make_unique<McpChannel>(env);
    ASSERT_TRUE(start(15.0, provider()));
    SocketClient client(socketPath());
    auto reply = ask(client, kSummary);
    ASSERT_TRUE(serveUntil([&] { return readinessAsked >= 2; }));

    // Queued so that it runs inside exec; a quit called before the loop starts would have no
    // effect and exec would not return.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_FALSE(channel->isRunning());
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    // The main thread blocks here without turning the event loop, so the client must be released
    // by what the quit already did.
    ASSERT_EQ(reply.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto answer = reply.get();
    EXPECT_TRUE(!answer || *answer == kSwitchedOff) << "the connection is shut, or answered once";
    // Whatever the worker had posted before the quit finds the run ended.
    QCoreApplication::processEvents();
    // Events are turned both before and after the channel is destroyed, so that a late delivery
    // shows up in either state.
    channel.reset();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace orvel::test
