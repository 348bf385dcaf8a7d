#include "ai/mcp_socket_server.h"

#include "ai/mcp_line_buffer.h"
#include "mcp_test_support.h"
#include "support/scratch_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace orvel;

namespace orvel::test {
namespace {

using namespace std::chrono_literals;

// A client that sends one request, then reads its answer 64 KiB at a time
// ten times a second (25 s for 16 MiB), until the server ends the
// connection or the reader is destroyed.
class SlowReader {
  public:
    SlowReader(const QString &path, QByteArray request)
        : m_thread([this, path, request = std::move(request)] { run(path, request); })
    {
    }
    ~SlowReader()
    {
        m_over = true;
        m_thread.join();
    }
    SlowReader(const SlowReader &) = delete;
    SlowReader &operator=(const SlowReader &) = delete;

    bool reading() const { return m_received > 0; }
    bool cut() const { return m_cut; }

  private:
    void run(const QString &path, const QByteArray &request)
    {
        SocketClient client(path);
        if (!client.send(request)) {
            m_cut = true;
            return;
        }
        while (!m_over) {
            const std::optional<qsizetype> got = client.readSome(65'536);
            if (!got) {
                m_cut = true;
                return;
            }
            m_received += *got;
            std::this_thread::sleep_for(100ms);
        }
    }

    std::atomic<bool> m_over = false;
    std::atomic<bool> m_cut = false;
    std::atomic<qsizetype> m_received = 0;
    std::thread m_thread; // last: it uses the members above
};

class McpSocketServerTest : public ::testing::Test {
  protected:
    QString socketPath() const { return m_dir.filePath(QStringLiteral("support/mcp.sock")); }

    // Answers "got " and the line, and remembers every line it was given.
    McpSocketServer::Handler echo()
    {
        return [this](const QString &line) {
            std::lock_guard guard(m_mutex);
            m_lines.append(line);
            return QStringLiteral("got ") + line;
        };
    }
    QStringList lines()
    {
        std::lock_guard guard(m_mutex);
        return m_lines;
    }

    static int mode(const QString &path)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }

    // Waits until the server holds `count` connections (thirty seconds at most).
    static bool connectionsBecome(const McpSocketServer &server, int count)
    {
        for (int i = 0; i < 3000 && server.openConnections() != count; ++i)
            std::this_thread::sleep_for(10ms);
        return server.openConnections() == count;
    }

    QTemporaryDir m_dir;
    std::mutex m_mutex;
    QStringList m_lines;
};

TEST_F(McpSocketServerTest, APathOf103BytesListensAndOneOf104IsRefusedBeforeAnythingIsMade)
{
    const QString base = m_dir.path() + QStringLiteral("/f");
    const auto pathOf = [&](qsizetype bytes, const QString &folder) {
        const QString prefix = base + folder + QStringLiteral("/");
        return prefix + QString(bytes - prefix.toUtf8().size(), QLatin1Char('s'));
    };
    const QString fits = pathOf(103, QStringLiteral("fits"));
    const QString tooLong = pathOf(104, QStringLiteral("long"));
    ASSERT_EQ(fits.toUtf8().size(), 103);
    ASSERT_EQ(tooLong.toUtf8().size(), 104);

    McpSocketServer listening(fits, echo());
    EXPECT_FALSE(listening.start());
    EXPECT_TRUE(McpSocketServer::isServerAlive(fits));

    McpSocketServer refused(tooLong, echo());
    const auto error = refused.start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, McpSocketServer::StartError::Kind::pathTooLong);
    EXPECT_EQ(error->description(), QStringLiteral("pathTooLong"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("long")));
}

TEST_F(McpSocketServerTest, AFileOrALinkAtThePathIsLeftAloneAndRefused)
{
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("support"))));
    QFile file(socketPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    McpSocketServer onFile(socketPath(), echo());
    auto error = onFile.start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, McpSocketServer::StartError::Kind::notASocket);
    QFile reread(socketPath());
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), QByteArray("mine"));
    reread.close();

    ASSERT_TRUE(QFile::remove(socketPath()));
    const QString target = m_dir.filePath(QStringLiteral("elsewhere.sock"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(socketPath()).constData()), 0);
    McpSocketServer onLink(socketPath(), echo());
    error = onLink.start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, McpSocketServer::StartError::Kind::notASocket);
    EXPECT_EQ(QFileInfo(socketPath()).symLinkTarget(), target);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(McpSocketServerTest, AStaleSocketIsReplacedAndALiveOneIsAlreadyRunning)
{
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("support"))));
    // A socket file whose process is gone: bound, then closed without removal.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(stale);
    EXPECT_FALSE(McpSocketServer::isServerAlive(socketPath()));

    McpSocketServer first(socketPath(), echo());
    ASSERT_FALSE(first.start());
    McpSocketServer second(socketPath(), echo());
    const auto error = second.start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, McpSocketServer::StartError::Kind::alreadyRunning);

    SocketClient client(socketPath());
    ASSERT_TRUE(client.send("still here\n"));
    EXPECT_EQ(client.readLine(), QByteArray("got still here")) << "the running one is left alone";
}

TEST_F(McpSocketServerTest, TheFolderIsTheUsersAloneAndTheSocketTooAndStopRemovesIt)
{
    const QString folder = m_dir.filePath(QStringLiteral("support"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    McpSocketServer server(socketPath(), echo());
    ASSERT_FALSE(server.start());
    EXPECT_EQ(mode(folder), 0700);
    EXPECT_EQ(mode(socketPath()), 0600);

    SocketClient before(socketPath());
    ASSERT_TRUE(before.connected());
    ASSERT_TRUE(connectionsBecome(server, 1)) << "accepted, not just queued";
    server.stop();
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    EXPECT_FALSE(McpSocketServer::isServerAlive(socketPath()));
    // A connection accepted before the stop is still served.
    ASSERT_TRUE(before.send("after\n"));
    EXPECT_EQ(before.readLine(), QByteArray("got after"));
    server.stop(); // twice is harmless
}

TEST_F(McpSocketServerTest, FramesRequestsAndAnswersEachInOrder)
{
    McpSocketServer server(socketPath(), echo());
    ASSERT_FALSE(server.start());
    SocketClient client(socketPath());
    ASSERT_TRUE(client.send("one\ntwo\n"));
    EXPECT_EQ(client.readLine(), QByteArray("got one"));
    EXPECT_EQ(client.readLine(), QByteArray("got two"));

    // Empty lines and a lone CR LF get no reply; two CRs keep one.
    ASSERT_TRUE(client.send("\n\r\nthree\r\n"));
    EXPECT_EQ(client.readLine(), QByteArray("got three"));
    ASSERT_TRUE(client.send("four\r\r\n"));
    EXPECT_EQ(client.readLine(), QByteArray("got four\r"));

    const QByteArray longest(McpLineBuffer::maxLineBytes, 'x');
    ASSERT_TRUE(client.send(longest + "\n"));
    EXPECT_EQ(client.readLine(), "got " + longest);
    ASSERT_TRUE(client.send(longest + "y\nfive\n"));
    EXPECT_EQ(client.readLine(),
              QByteArray(R"({"error":{"code":"badRequest","message":"1行が長すぎます"},"ok":false})"));
    EXPECT_EQ(client.readLine(), QByteArray("got five"));

    // Bytes without a line feed are dropped when the client goes.
    ASSERT_TRUE(client.send("unfinished"));
    client.close();
    ASSERT_TRUE(connectionsBecome(server, 0));
    EXPECT_EQ(lines(), (QStringList{"one", "two", "three", "four\r", QString::fromLatin1(longest), "five"}));
}

TEST_F(McpSocketServerTest, AnotherUsersConnectionIsClosedUnread)
{
    McpSocketServer::Options options;
    options.peerCredentials = [](int) {
        return std::optional(McpSocketServer::PeerCredentials{uint32_t(::getuid()) + 1, 4242});
    };
    McpSocketServer server(socketPath(), echo(), options);
    ASSERT_FALSE(server.start());
    SocketClient client(socketPath());
    ASSERT_TRUE(client.connected());
    EXPECT_TRUE(client.closedByServer());
    EXPECT_TRUE(lines().isEmpty());

    McpSocketServer::Options unknown;
    unknown.peerCredentials = [](int) { return std::optional<McpSocketServer::PeerCredentials>(); };
    McpSocketServer unsure(m_dir.filePath(QStringLiteral("other/mcp.sock")), echo(), unknown);
    ASSERT_FALSE(unsure.start());
    SocketClient unknownPeer(m_dir.filePath(QStringLiteral("other/mcp.sock")));
    EXPECT_TRUE(unknownPeer.closedByServer());
}

// Sixteen clients that stay silent, or send only empty lines, would hold
// every slot for their idle time: a newcomer is served in the place of the
// connection whose last request lies furthest back.
TEST_F(McpSocketServerTest, WhenEverySlotIsTakenTheConnectionIdleLongestMakesRoom)
{
    McpSocketServer server(socketPath(), echo());
    ASSERT_FALSE(server.start());
    std::list<SocketClient> clients;
    for (int i = 0; i < 16; ++i) {
        clients.emplace_back(socketPath());
        ASSERT_TRUE(connectionsBecome(server, i + 1));
    }
    // The first stays silent but for empty lines; the rest ask once, in turn.
    SocketClient &silent = clients.front();
    for (auto it = std::next(clients.begin()); it != clients.end(); ++it) {
        ASSERT_TRUE(it->send("hello\n"));
        ASSERT_EQ(it->readLine(), QByteArray("got hello"));
        ASSERT_TRUE(silent.send("\n"));
    }

    SocketClient newcomer(socketPath());
    ASSERT_TRUE(newcomer.send("again\n"));
    EXPECT_EQ(newcomer.readLine(), QByteArray("got again"));
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(connectionsBecome(server, 16));

    // The next to go is the one that asked first.
    SocketClient second(socketPath());
    ASSERT_TRUE(second.send("more\n"));
    EXPECT_EQ(second.readLine(), QByteArray("got more"));
    EXPECT_TRUE(std::next(clients.begin())->closedByServer());
    for (auto it = std::next(clients.begin(), 2); it != clients.end(); ++it) {
        ASSERT_TRUE(it->send("still\n"));
        EXPECT_EQ(it->readLine(), QByteArray("got still"));
    }
}

// A connection whose request is being answered keeps its slot: with every
// slot busy the newcomer is closed unread, and the answers still arrive.
TEST_F(McpSocketServerTest, NoConnectionIsCutWhileItsRequestIsAnswered)
{
    McpSocketServer::Options options;
    options.maxConnections = 2;
    std::atomic<bool> release = false;
    std::atomic<int> waiting = 0;
    McpSocketServer server(socketPath(),
                           [&](const QString &line) {
                               ++waiting;
                               while (!release)
                                   std::this_thread::sleep_for(5ms);
                               return line;
                           },
                           options);
    ASSERT_FALSE(server.start());
    SocketClient first(socketPath());
    SocketClient second(socketPath());
    ASSERT_TRUE(first.send("one\n"));
    ASSERT_TRUE(second.send("two\n"));
    for (int i = 0; i < 3000 && waiting < 2; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(waiting, 2);

    SocketClient extra(socketPath());
    EXPECT_TRUE(extra.closedByServer());
    release = true;
    EXPECT_EQ(first.readLine(), QByteArray("one"));
    EXPECT_EQ(second.readLine(), QByteArray("two"));
}

// A newcomer that comes just as a connection's request line is read may
// take that connection's slot. The request must then not run: its answer
// could not be written, and a client that sends it again would have it
// done twice. Many rounds, as the moment cannot be chosen from outside.
TEST_F(McpSocketServerTest, ARequestRunsOnlyWhileItsConnectionHoldsItsSlot)
{
    McpSocketServer::Options options;
    options.maxConnections = 1;
    McpSocketServer server(socketPath(), echo(), options);
    ASSERT_FALSE(server.start());
    int lost = 0;
    int answered = 0;
    for (int round = 0; round < 1000; ++round) {
        const QByteArray request = "notes.add " + QByteArray::number(round);
        SocketClient asking(socketPath());
        // The last round's connection may still hold the one slot, busy
        // with its answer: this client is then turned away at the door, and
        // the round has nothing to show.
        if (!asking.send(request + "\n"))
            continue;
        SocketClient newcomer(socketPath());
        const std::optional<QByteArray> answer = asking.readLine();
        if (answer) {
            ++answered;
            EXPECT_EQ(answer, "got " + request);
        } else if (lines().contains(QString::fromLatin1(request))) {
            ++lost;
        }
    }
    EXPECT_EQ(lost, 0) << "requests run whose answers were lost (" << answered << " answered)";
}

TEST_F(McpSocketServerTest, ClosesASilentConnectionButNotOneWaitingForItsReply)
{
    McpSocketServer::Options options;
    options.idleTimeout = 300ms;
    McpSocketServer server(socketPath(),
                           [](const QString &line) {
                               std::this_thread::sleep_for(900ms); // longer than the idle limit
                               return line;
                           },
                           options);
    ASSERT_FALSE(server.start());
    SocketClient slow(socketPath());
    ASSERT_TRUE(slow.send("slow\n"));
    EXPECT_EQ(slow.readLine(), QByteArray("slow"));

    SocketClient silent(socketPath());
    EXPECT_TRUE(silent.closedByServer(30s));
}

// Empty lines are no request: a client that sends only them is closed once
// its idle time is up, while one that asks keeps its connection. The idle
// limit is twenty times the clients' pause, so a busy machine that stretches
// a pause does not cut the asking client.
TEST_F(McpSocketServerTest, OnlyARequestKeepsAConnectionOpen)
{
    McpSocketServer::Options options;
    options.idleTimeout = 2s;
    McpSocketServer server(socketPath(), echo(), options);
    ASSERT_FALSE(server.start());
    SocketClient asking(socketPath());
    SocketClient blank(socketPath());
    const auto started = std::chrono::steady_clock::now();
    bool cut = false;
    while (!cut && std::chrono::steady_clock::now() - started < 20s) {
        ASSERT_TRUE(asking.send("ping\n"));
        ASSERT_EQ(asking.readLine(), QByteArray("got ping"));
        cut = !blank.send("\r\n");
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(cut) << "empty lines kept the connection";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    ASSERT_TRUE(asking.send("last\n"));
    EXPECT_EQ(asking.readLine(), QByteArray("got last"));
}

// A client that trickles a line a byte at a time is never silent for the
// idle limit, so without a limit of its own the line would hold the slot
// for ever (and sixteen such clients every slot). A line has its time from
// its first byte; a line sent in parts within it, and silence between
// lines, are not affected. The pauses within a line are a twentieth of the
// line's time, so a busy machine that stretches them does not cut the line;
// the silence between lines is longer than the line's time.
TEST_F(McpSocketServerTest, ALineUnfinishedPastItsTimeEndsTheConnection)
{
    McpSocketServer::Options options;
    options.lineTimeout = 2s;
    McpSocketServer server(socketPath(), echo(), options);
    ASSERT_FALSE(server.start());

    SocketClient steady(socketPath());
    ASSERT_TRUE(steady.send("first\n"));
    EXPECT_EQ(steady.readLine(), QByteArray("got first"));
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(steady.send("sec"));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(steady.send("ond\nthi"));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(steady.send("rd\n"));
    EXPECT_EQ(steady.readLine(), QByteArray("got second"));
    EXPECT_EQ(steady.readLine(), QByteArray("got third"));

    SocketClient trickling(socketPath());
    const auto started = std::chrono::steady_clock::now();
    bool cut = false;
    while (!cut && std::chrono::steady_clock::now() - started < 20s) {
        cut = !trickling.send("x");
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(cut) << "the trickling client kept its connection";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    ASSERT_TRUE(steady.send("fourth\n"));
    EXPECT_EQ(steady.readLine(), QByteArray("got fourth")) << "the other connection is untouched";
}

TEST_F(McpSocketServerTest, ClosesAConnectionWhoseReplyMakesNoProgress)
{
    McpSocketServer::Options options;
    options.writeTimeout = 300ms;
    McpSocketServer server(socketPath(), [](const QString &) { return QString(8 << 20, QLatin1Char('r')); },
                           options);
    ASSERT_FALSE(server.start());
    SocketClient client(socketPath());
    ASSERT_TRUE(client.send("big\n"));
    // The client never reads: the reply stalls and the connection goes.
    ASSERT_TRUE(connectionsBecome(server, 1));
    EXPECT_TRUE(connectionsBecome(server, 0));
}

// A client that reads its answer slowly keeps its connection busy, and so
// out of a newcomer's reach, while the answer is written: with every slot
// held that way no other client got in. An answer has its time, after
// which its connection goes.
TEST_F(McpSocketServerTest, ClientsThatReadTheirAnswersSlowlyLoseTheirSlots)
{
    McpSocketServer::Options options;
    options.maxConnections = 2;
    options.writeTimeout = 1s;
    const QString big(16 << 20, QLatin1Char('r'));
    McpSocketServer server(socketPath(),
                           [&big](const QString &line) {
                               return line == QLatin1String("big") ? big : QStringLiteral("got ") + line;
                           },
                           options);
    ASSERT_FALSE(server.start());
    SlowReader first(socketPath(), "big\n");
    SlowReader second(socketPath(), "big\n");
    ASSERT_TRUE(pollUntil([&] { return first.reading() && second.reading(); }, 10'000, 10));

    std::optional<QByteArray> answer;
    const bool served = pollUntil(
        [&] {
            SocketClient newcomer(socketPath());
            answer = newcomer.send("hello\n") ? newcomer.readLine(2s) : std::nullopt;
            return answer.has_value();
        },
        8'000, 50);
    EXPECT_TRUE(served) << "the slow readers kept every slot";
    EXPECT_EQ(answer, QByteArray("got hello"));
    EXPECT_TRUE(pollUntil([&] { return first.cut() && second.cut(); }, 20'000, 10));
}

TEST_F(McpSocketServerTest, ClosingConnectionsEndsThemAndAFailedStartLeavesNothingOpen)
{
    McpSocketServer server(socketPath(), echo());
    ASSERT_FALSE(server.start());
    SocketClient client(socketPath());
    ASSERT_TRUE(client.send("hi\n"));
    ASSERT_EQ(client.readLine(), QByteArray("got hi"));
    server.closeConnections();
    EXPECT_TRUE(client.closedByServer());
    EXPECT_TRUE(connectionsBecome(server, 0));

    // A folder that cannot be made: a file stands where it would go.
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    McpSocketServer failed(m_dir.filePath(QStringLiteral("blocked/mcp.sock")), echo());
    const auto error = failed.start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, McpSocketServer::StartError::Kind::folderFailed);
    EXPECT_FALSE(error->description().isEmpty());
}

} // namespace
} // namespace orvel::test
