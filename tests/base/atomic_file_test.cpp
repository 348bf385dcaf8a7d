#include "base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace orvel {
namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AtomicFileTest, ClaimTakesOnlyAFreeName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString work = dir.filePath(QStringLiteral(".work.wav"));
    const QString first = dir.filePath(QStringLiteral("mix_live_1.wav"));
    const QString second = dir.filePath(QStringLiteral("mix_live_2.wav"));
    ASSERT_TRUE(writeFileAtomically(work, "ours"));
    ASSERT_TRUE(writeFileAtomically(first, "theirs"));

    QString error;
    EXPECT_EQ(claimFileName(work, first, &error), NameClaim::taken);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(first), "theirs") << "a taken name keeps its file";
    EXPECT_EQ(contents(work), "ours");

    EXPECT_EQ(claimFileName(work, second), NameClaim::claimed);
    EXPECT_EQ(contents(second), "ours");
    EXPECT_FALSE(QFile::exists(work));

    EXPECT_EQ(claimFileName(work, dir.filePath(QStringLiteral("x.wav")), &error),
              NameClaim::failed)
        << "the source is gone";
}

// A full disk takes part of the bytes and refuses the rest; a file-size
// limit does the same to this process. The failure names the system's
// cause, the old file stays and no temporary file is left.
TEST(AtomicFileTest, AShortWriteReportsTheSystemsCause)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("song.rkproj"));
    ASSERT_TRUE(writeFileAtomically(path, "old"));

    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = writeFileAtomically(path, QByteArray(1 << 20, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &before, nullptr);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, qt_error_string(EFBIG));
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("song.rkproj")});
}

} // namespace
} // namespace orvel
