#include "base/atomic_file.h"

#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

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

    testing::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.isHeld());
    QString error;
    const bool written = writeFileAtomically(path, QByteArray(1 << 20, 'x'), &error);
    limit.lift();

    EXPECT_FALSE(written);
    EXPECT_EQ(error, qt_error_string(EFBIG));
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("song.rkproj")});
}

} // namespace
} // namespace orvel
