/*
 * Checks that a bounded read gives back either the complete bytes of a regular file or a refusal
 * that names its kind. The fixture puts real files into a temporary directory, and the tests pass
 * their paths to BoundedFile::read with limits at, above and below the file's size. Paths that are
 * no regular file take the same call, wrapped in expectNoWaitOn because opening a FIFO can wait
 * for a writer.
 */
#include "base/bounded_file.h"

#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvel {
namespace {

using Refusal = BoundedFile::Refusal;

class BoundedFileTest : public ::testing::Test {
  protected:
    // Opening for writing truncates, so a test may reuse a name. The QFile closes on return, which
    // flushes the bytes before the caller reads the path.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(BoundedFileTest, ARegularFileUpToTheLimitIsReadWhole)
{
    // The explicit length keeps the zero byte inside the text; 7 bytes repeated 1000 times make
    // 7000, read under limits of 7000, 7001 and 2^30.
    const QByteArray bytes = QByteArray("abc\0def", 7).repeated(1000);
    for (const int64_t limit : {int64_t(bytes.size()), int64_t(bytes.size()) + 1, int64_t(1) << 30}) {
        const BoundedFile::Result read = BoundedFile::read(file("song.ust", bytes), limit);
        ASSERT_TRUE(read.ok()) << limit;
        EXPECT_EQ(*read.bytes, bytes) << limit;
    }
    // Zero bytes fit a limit of zero: success with an empty array, not a refusal.
    const BoundedFile::Result empty = BoundedFile::read(file("empty.ust", {}), 0);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.bytes->isEmpty());
}

TEST_F(BoundedFileTest, EverythingElseIsRefusedUnread)
{
    const QString over = file("over.mid", QByteArray(101, 'x'));
    const QString sparse = m_dir.filePath(QStringLiteral("sparse.mid"));
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Cut to 32 bits this size would be 1 and would pass the limit of 100 used below.
        ASSERT_TRUE(f.resize((int64_t(4) << 30) + 1)); // 4 GiB that take no disk space
    }
    const QString fifo = m_dir.filePath(QStringLiteral("fifo.mid"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = m_dir.filePath(QStringLiteral("folder.mid"));
    ASSERT_TRUE(QDir().mkpath(folder));

    const struct {
        QString path;
        Refusal refusal;
    } cases[] = {
        {over, Refusal::TooLarge},
        {sparse, Refusal::TooLarge},
        {fifo, Refusal::NotRegularFile}, // a writer-less FIFO would block a plain open
        {QStringLiteral("/dev/zero"), Refusal::NotRegularFile},
        {folder, Refusal::NotRegularFile},
        {m_dir.filePath(QStringLiteral("missing.mid")), Refusal::Unreadable},
    };
    for (const auto &c : cases) {
        BoundedFile::Result read;
        testing::expectNoWaitOn(fifo, [&] { read = BoundedFile::read(c.path, 100); }, "the read");
        EXPECT_FALSE(read.ok()) << c.path.toStdString();
        EXPECT_EQ(read.refusal, c.refusal) << c.path.toStdString();
    }
    const BoundedFile::Result missing = BoundedFile::read(m_dir.filePath(QStringLiteral("missing.mid")), 100);
    EXPECT_FALSE(missing.reason.isEmpty());
}

} // namespace
} // namespace orvel
