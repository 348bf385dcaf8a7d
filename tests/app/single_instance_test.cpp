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
#include <gtest/gtest.h>

#include <future>

#include <sys/stat.h>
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

TEST_F(SingleInstanceTest, NoRunningInstanceTakesNothingAndAStaleSocketIsReplaced)
{
    EXPECT_FALSE(SingleInstance(socketPath()).handOver({QStringLiteral("/x.rkproj")}, 200));
    // The socket file of an instance that crashed does not block the next one.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(socketPath()).absolutePath()));
    QFile stale(socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance next(socketPath());
    EXPECT_TRUE(next.listen());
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
