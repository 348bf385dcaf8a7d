#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "model/log_capture.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace orvel;

namespace {

class SingleInstanceTest : public ::testing::Test {
  protected:
    QString socketPath() const { return m_dir.filePath(QStringLiteral("run/instance.sock")); }
    QTemporaryDir m_dir;
};

// The second start runs on a thread of its own: the running instance needs
// its event loop to answer.
std::future<bool> handOverLater(const QString &path, const QStringList &files)
{
    return std::async(std::launch::async,
                      [path, files] { return SingleInstance(path).handOver(files, 5000); });
}

TEST_F(SingleInstanceTest, ASecondStartHandsItsFilesToTheRunningInstance)
{
    SingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    const auto folder = QFileInfo(QFileInfo(socketPath()).absolutePath()).permissions();
    EXPECT_EQ(folder.toInt() & 0077, 0) << "the socket's folder is the user's alone";

    QSignalSpy received(&running, &SingleInstance::filesReceived);
    const QStringList files{QStringLiteral("/a/one.rkproj"), QStringLiteral("/b/二.musicxml")};
    auto delivered = handOverLater(socketPath(), files);
    ASSERT_TRUE(received.wait(30'000));
    EXPECT_TRUE(delivered.get());
    EXPECT_EQ(received.at(0).at(0).toStringList(), files);
}

// Sends raw bytes as a second start would, on a thread of its own, and gives
// what came back before the running instance closed the connection.
std::future<QByteArray> sendLater(const QString &path, const QByteArray &bytes)
{
    return std::async(std::launch::async, [path, bytes] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(5000))
            return QByteArray("not connected");
        socket.write(bytes);
        QByteArray answer;
        const QDeadlineTimer deadline(20000);
        while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
            socket.waitForBytesWritten(50);
            if (socket.waitForReadyRead(50))
                answer += socket.readAll();
        }
        return answer + socket.readAll();
    });
}

// Runs the running instance's event loop until the second start is done.
template <typename T> T whenDone(std::future<T> &future)
{
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.get();
}

TEST_F(SingleInstanceTest, APeerOfAnotherUserIsRefused)
{
    SingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    const QStringList files{QStringLiteral("/a/one.rkproj")};

    const QList<SingleInstance::PeerUserLookup> strangers = {
        [](qintptr) -> std::optional<uid_t> { return ::getuid() + 1; },
        [](qintptr) -> std::optional<uid_t> { return std::nullopt; }, // cannot be told
    };
    for (const auto &lookup : strangers) {
        running.setPeerUserLookup(lookup);
        auto delivered = handOverLater(socketPath(), files);
        EXPECT_FALSE(whenDone(delivered));
    }
    EXPECT_EQ(received.count(), 0);

    // The kernel's answer for a client of this user lets the files through.
    running.setPeerUserLookup(&SingleInstance::peerUserOf);
    auto delivered = handOverLater(socketPath(), files);
    EXPECT_TRUE(whenDone(delivered));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), files);
}

TEST_F(SingleInstanceTest, AMessageOverOneMebibyteIsRefusedAndRelativePathsAreDropped)
{
    SingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    // A line of exactly the limit, its line feed included, is read.
    const QByteArray head = R"({"files":["/abs/a.mid","rel/b.mid","","../c.ust",5,"/d e.ust"],"pad":")";
    const QByteArray tail = "\"}\n";
    const QByteArray atLimit =
        head + QByteArray(SingleInstance::kMaxMessageBytes - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(atLimit.size(), SingleInstance::kMaxMessageBytes);
    auto accepted = sendLater(socketPath(), atLimit);
    EXPECT_EQ(whenDone(accepted), QByteArray("ok\n"));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{QStringLiteral("/abs/a.mid"), QStringLiteral("/d e.ust")}));

    // One byte more, with or without its line feed, is cut off unanswered.
    for (const QByteArray &over : {QByteArray(SingleInstance::kMaxMessageBytes + 1, 'x'),
                                   head + 'x' + atLimit.mid(head.size())}) {
        auto refused = sendLater(socketPath(), over);
        EXPECT_EQ(whenDone(refused), QByteArray());
    }
    EXPECT_EQ(received.count(), 1);
}

TEST_F(SingleInstanceTest, AnExistingSocketFolderIsMadePrivate)
{
    const QString folder = QFileInfo(socketPath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray name = QFile::encodeName(folder);
    ASSERT_EQ(::chmod(name.constData(), 0777), 0);
    SingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    struct stat status {};
    ASSERT_EQ(::stat(name.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// A socket at `path` as a program holds it whose main thread is busy or
// stopped: the kernel takes connections for it, and it answers none. One
// that reads takes each connection and what comes on it.
class SilentProgram {
  public:
    SilentProgram(const QString &path, bool reads) : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_path.constData(), sizeof address.sun_path - 1);
        m_listening = m_listener >= 0 &&
                      ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                      ::listen(m_listener, 8) == 0;
        if (m_listening && reads)
            m_reader = std::thread([this] { takeConnections(); });
    }
    ~SilentProgram() { end(); }

    bool listening() const { return m_listening; }
    int connections() const { return m_connections.load(); }

    // The program ends: its socket closes and its file goes.
    void end()
    {
        if (crash())
            ::unlink(m_path.constData());
    }
    // A crash closes the socket and leaves its file. False when it was closed.
    bool crash()
    {
        m_ending = true;
        if (m_reader.joinable())
            m_reader.join();
        for (const int fd : m_taken)
            ::close(fd);
        m_taken.clear();
        if (m_listener < 0)
            return false;
        ::close(m_listener);
        m_listener = -1;
        return true;
    }

  private:
    void takeConnections()
    {
        while (!m_ending) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            char bytes[4096];
            while (::recv(connection, bytes, sizeof bytes, MSG_DONTWAIT) > 0) {
            }
            m_taken.push_back(connection);
            ++m_connections;
        }
    }

    QByteArray m_path;
    int m_listener = -1;
    bool m_listening = false;
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_connections{0};
    std::vector<int> m_taken;
    std::thread m_reader;
};

bool someoneListensOn(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    return probe.waitForConnected(1000);
}

// A program that holds the socket, busy or stopped, keeps it: a second start
// waits for it a bounded time, then ends (`busy`), and never takes the
// socket for its own.
TEST_F(SingleInstanceTest, ASocketWhoseProgramDoesNotAnswerIsNeverTaken)
{
    for (const bool reads : {false, true}) {
        SCOPED_TRACE(reads ? "the program reads and does not answer" : "the program reads nothing");
        SilentProgram running(socketPath(), reads);
        ASSERT_TRUE(running.listening());
        SingleInstance second(socketPath());
        EXPECT_EQ(second.claim({QStringLiteral("/a/one.rkproj")}, std::nullopt, 200),
                  SingleInstance::Claim::busy);
        EXPECT_FALSE(second.listen());
        EXPECT_TRUE(someoneListensOn(socketPath())) << "the running program lost its socket";
    }
}

// A restart's new instance meets the old one still ending, its socket held
// and unanswered: it waits for the old one to end instead of ending too,
// which would leave no program running, and then takes the socket.
TEST_F(SingleInstanceTest, ARestartWaitsForTheInstanceItReplaces)
{
    SilentProgram ending(socketPath(), true);
    ASSERT_TRUE(ending.listening());
    // The old instance is this process, which holds the silent socket.
    std::atomic<int> claimed{-1};
    const std::unique_ptr<QThread> restart(QThread::create([&claimed, path = socketPath()] {
        claimed = int(SingleInstance(path).claim({}, qint64(::getpid()), 200));
    }));
    restart->start();
    const QDeadlineTimer ceiling(30'000);
    while (ending.connections() < 3 && !ceiling.hasExpired())
        QThread::msleep(10);
    EXPECT_GE(ending.connections(), 3);
    EXPECT_EQ(claimed.load(), -1) << "the new instance did not wait for the old one";
    ending.end();
    ASSERT_TRUE(restart->wait(30'000));
    EXPECT_EQ(claimed.load(), int(SingleInstance::Claim::listening));
}

// The socket file of an instance that crashed, nobody listening on it, does
// not block the next one; with nothing there the start becomes the instance.
TEST_F(SingleInstanceTest, NoRunningInstanceTakesNothingAndAStaleSocketIsReplaced)
{
    EXPECT_FALSE(SingleInstance(socketPath()).handOver({QStringLiteral("/x.rkproj")}, 200));
    const struct {
        const char *name;
        std::function<void()> leave;
    } leftovers[] = {
        {"nothing", [] {}},
        {"a plain file",
         [this] {
             QFile stale(socketPath());
             ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
         }},
        {"a socket closed by a crash",
         [this] {
             SilentProgram crashed(socketPath(), false);
             ASSERT_TRUE(crashed.listening());
             crashed.crash();
         }},
    };
    for (const auto &left : leftovers) {
        SCOPED_TRACE(left.name);
        QDir(QFileInfo(socketPath()).absolutePath()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(socketPath()).absolutePath()));
        left.leave();
        SingleInstance next(socketPath());
        EXPECT_EQ(next.claim({}, std::nullopt, 200), SingleInstance::Claim::listening);
    }
}

// The lock beside the socket, held as a start holds it while it makes the
// socket. flock belongs to the open file, so this open conflicts with the
// claim's own as another process's would.
class HeldSocketLock {
  public:
    explicit HeldSocketLock(const QString &socketPath)
        : m_path(QFile::encodeName(socketPath + QStringLiteral(".lock")))
    {
        QDir().mkpath(QFileInfo(socketPath).absolutePath());
        m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
        m_path = QFile::encodeName(QFileInfo(QFile::decodeName(m_path)).canonicalFilePath());
    }
    ~HeldSocketLock() { release(); }

    bool held() const { return m_held; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // How many open files of this process are the lock: more than this
    // one once a claim waits for it.
    int openedInThisProcess() const
    {
        int count = 0;
        for (const QFileInfo &entry :
             QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System))
            count += QFile::encodeName(entry.symLinkTarget()) == m_path ? 1 : 0;
        return count;
    }

  private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_held = false;
};

// A start stopped while it claims, or anything else that holds the lock,
// keeps the lock from every later start: each ends as beside a program that
// does not answer, none runs without the socket, and once the holder is gone
// the next start becomes the running instance.
TEST_F(SingleInstanceTest, AStartThatHoldsTheSocketLockIsNeverRunBeside)
{
    HeldSocketLock holder(socketPath());
    ASSERT_TRUE(holder.held());
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        SingleInstance next(socketPath());
        EXPECT_EQ(next.claim({QStringLiteral("/a/one.rkproj")}, std::nullopt, 200),
                  SingleInstance::Claim::busy);
        EXPECT_FALSE(QFileInfo::exists(socketPath()));
    }
    holder.release();
    SingleInstance after(socketPath());
    EXPECT_EQ(after.claim({}, std::nullopt, 200), SingleInstance::Claim::listening);
    EXPECT_TRUE(someoneListensOn(socketPath()));
}

// Two starts at the same instant: the one that waited for the other's lock
// gives its files to the other once that one listens.
TEST_F(SingleInstanceTest, AStartWaitingForTheSocketLockHandsItsFilesToItsHolder)
{
    HeldSocketLock holder(socketPath());
    ASSERT_TRUE(holder.held());
    const QStringList files{QStringLiteral("/a/one.rkproj")};
    auto claimed = std::async(std::launch::async, [path = socketPath(), files] {
        return SingleInstance(path).claim(files, std::nullopt, 5000);
    });
    const QDeadlineTimer ceiling(30'000);
    while (holder.openedInThisProcess() < 2 && !ceiling.hasExpired())
        QThread::msleep(1);
    ASSERT_EQ(holder.openedInThisProcess(), 2) << "the second start did not wait for the lock";

    // The holder listens, then lets the lock go, as SingleInstance does.
    QLocalServer first;
    QByteArray received;
    QObject::connect(&first, &QLocalServer::newConnection, &first, [&first, &received] {
        QLocalSocket *socket = first.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, &received] {
            received += socket->readAll();
            if (received.endsWith('\n'))
                socket->write("ok\n");
        });
    });
    ASSERT_TRUE(first.listen(socketPath()));
    holder.release();
    EXPECT_EQ(whenDone(claimed), SingleInstance::Claim::handedOver);
    EXPECT_EQ(received, QByteArray(R"({"files":["/a/one.rkproj"]})") + '\n');
}

// Where no lock can be made the start still runs, with the socket when it
// can be made and without it only where it cannot; running beside another
// start that way, it is not the one running instance.
TEST_F(SingleInstanceTest, AStartRunsWhereNoLockCanBeMade)
{
    const QString blocked = m_dir.filePath(QStringLiteral("file/run/instance.sock"));
    QFile plain(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    SingleInstance unguarded(blocked);
    EXPECT_EQ(unguarded.claim({}, std::nullopt, 200), SingleInstance::Claim::noSocket);
    EXPECT_FALSE(unguarded.isTheRunningInstance());

    ASSERT_TRUE(QDir().mkpath(socketPath() + QStringLiteral(".lock")));
    SingleInstance listening(socketPath());
    EXPECT_FALSE(listening.isTheRunningInstance()) << "before its claim";
    EXPECT_EQ(listening.claim({}, std::nullopt, 200), SingleInstance::Claim::listening);
    EXPECT_TRUE(listening.isTheRunningInstance());
}

// Where the lock can be made but the socket cannot, the start runs without
// the socket and keeps the lock while it lives: a later start meets a
// program that does not answer and ends, and none runs beside it. Once it
// has ended the next start runs in its place.
TEST_F(SingleInstanceTest, AStartWithoutItsSocketKeepsTheLockForItsLife)
{
    const struct {
        const char *name;
        QString socket;
        std::function<void(const QString &)> block;
    } cases[] = {
        {"a folder where the socket goes", socketPath(),
         [](const QString &socket) { ASSERT_TRUE(QDir().mkpath(socket)); }},
        {"a socket path longer than an address holds",
         m_dir.filePath(QStringLiteral("deep/") + QString(120, QLatin1Char('d')) +
                        QStringLiteral("/instance.sock")),
         [](const QString &socket) {
             ASSERT_GT(QFile::encodeName(socket).size(), qsizetype(sizeof(sockaddr_un{}.sun_path)));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.block(c.socket);
        auto first = std::make_unique<SingleInstance>(c.socket);
        EXPECT_EQ(first->claim({}, std::nullopt, 200), SingleInstance::Claim::noSocket);
        EXPECT_TRUE(first->isTheRunningInstance()) << "it keeps the lock";
        SingleInstance later(c.socket);
        EXPECT_EQ(later.claim({QStringLiteral("/a/one.rkproj")}, std::nullopt, 200),
                  SingleInstance::Claim::busy);
        EXPECT_FALSE(later.isTheRunningInstance());
        first.reset();
        EXPECT_EQ(SingleInstance(c.socket).claim({}, std::nullopt, 200),
                  SingleInstance::Claim::noSocket);
    }
}

// A second start that stopped waiting has told its user that Orvel did not
// answer: its files are not opened when the running instance gets to them.
TEST_F(SingleInstanceTest, AHandOverWhoseSenderStoppedWaitingIsDropped)
{
    SingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    LogCapture log;
    {
        // The running instance is busy: its event loop does not run meanwhile.
        QLocalSocket gaveUp;
        gaveUp.connectToServer(socketPath());
        ASSERT_TRUE(gaveUp.waitForConnected(5000));
        gaveUp.write(R"({"files":["/late/one.rkproj"]})" "\n");
        ASSERT_TRUE(gaveUp.waitForBytesWritten(5000));
    }
    const QDeadlineTimer ceiling(30'000);
    const auto dropped = [&] {
        return log.captured().filter(QStringLiteral("stopped waiting")).size() == 1;
    };
    while (!dropped() && received.isEmpty() && !ceiling.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(dropped());
    EXPECT_TRUE(received.isEmpty());

    // A start that waits is served as before.
    auto delivered = handOverLater(socketPath(), {QStringLiteral("/b/two.rkproj")});
    EXPECT_TRUE(whenDone(delivered));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/b/two.rkproj")});
}

TEST_F(SingleInstanceTest, CommandLineFilesBecomeAbsolutePathsAndOptionsAreSkipped)
{
    const QStringList arguments{QStringLiteral("/usr/bin/orvel"),
                                QStringLiteral("song.rkproj"),
                                QStringLiteral("-v"),
                                QStringLiteral("../b/c.mid"),
                                QStringLiteral("file:///tmp/a%20b.ust"),
                                QStringLiteral("--"),
                                QStringLiteral("-dash.rkproj")};
    EXPECT_EQ(SingleInstance::filesFromArguments(arguments, QStringLiteral("/w/x")),
              (QStringList{"/w/x/song.rkproj", "/w/b/c.mid", "/tmp/a b.ust", "/w/x/-dash.rkproj"}));
}

} // namespace
