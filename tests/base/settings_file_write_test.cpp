/*
 * Runs writeSettingsFile against different entries at the settings path and checks its result, its
 * messages and what is left on disk. Each case builds its entry, the entry types are noted, the
 * write runs, and the outcome is compared with those notes. All cases share one temporary folder
 * and the same two names, so each pass has to clear up before the next.
 */
#include "base/settings_file_write.h"

#include "support/disk_entries.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace orvel {
namespace {

// The settings' writer replaces only a regular file, or one a link leads
// to, and refuses anything else at the path with the readers' words.
TEST(SettingsFileWriteTest, ReplacesOnlyARegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Orvel.conf"));
    const QString target = dir.filePath(QStringLiteral("target"));
    struct Case {
        const char *what;
        // Returns void because the ASSERT macros inside the lambdas need a function without a
        // result.
        std::function<void()> make;
        bool written;
        // The FIFO itself, not the link leading to it; empty where the case has none.
        QString fifo;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_TRUE(test::makeFifo(path)); }, false, path},
        {"a link to a FIFO",
         [&] {
             ASSERT_TRUE(test::makeFifo(target));
             ASSERT_TRUE(QFile::link(target, path));
         },
         false, target},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, false, {}},
        {"a link to a regular file",
         [&] {
             QFile file(target);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(QFile::link(target, path));
         },
         true,
         {}},
        {"nothing", [] {}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Types are noted after make() and before the write, so a refused write can be shown to
        // have left both names alone.
        const mode_t before = test::entryMode(path) & S_IFMT;
        const mode_t targetBefore = test::entryMode(target) & S_IFMT;
        // Set up for the FIFO cases only; it must still be unreleased after the write, which
        // therefore ended without needing it.
        std::optional<testing::FifoRelease> release;
        if (!c.fifo.isEmpty())
            release.emplace(c.fifo, std::chrono::seconds(1));
        QString error;
        QString lockNote;
        EXPECT_EQ(writeSettingsFile(path, "[General]\nk=v\n", &error, &lockNote), c.written);
        if (release)
            EXPECT_FALSE(release->released());
        EXPECT_TRUE(lockNote.isEmpty()) << lockNote.toStdString();
        if (!c.written) {
            EXPECT_EQ(error, QStringLiteral("通常のファイルではありません"));
            EXPECT_EQ(test::entryMode(path) & S_IFMT, before);
            EXPECT_EQ(test::entryMode(target) & S_IFMT, targetBefore);
        } else {
            // With nothing there before, the type bits are 0 and a regular file is expected
            // instead.
            EXPECT_EQ(test::entryMode(path) & S_IFMT, before ? before : S_IFREG)
                << "a link stays a link";
            // The canonical path follows the link, so the bytes are read from the target it names.
            QFile written(QFileInfo(path).canonicalFilePath());
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), "[General]\nk=v\n");
        }
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock"))) << "the lock is let go";
        // Removes the folder case; QFile::remove then takes a file, FIFO or link, and unlinking
        // the link leaves the target for the last line.
        QDir(path).removeRecursively();
        QFile::remove(path);
        QFile::remove(target);
    }
}

} // namespace
} // namespace orvel
