#include "app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>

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
    ASSERT_TRUE(received.wait(5000));
    EXPECT_TRUE(delivered.get());
    EXPECT_EQ(received.at(0).at(0).toStringList(), files);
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
