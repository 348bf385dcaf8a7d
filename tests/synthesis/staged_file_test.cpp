#include "synthesis/staged_file.h"

#include "base/replaceable_file.h"
#include "support/disk_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace orvel {
namespace {

// What takes the destination's name while the staged file is written (a
// long export, a mix): the commit refuses to rename over it, leaves it as
// it is and, with the object, removes the staged file.
TEST(StagedFileTest, TheCommitNeverRenamesOverWhatIsNotARegularFile)
{
    const struct {
        const char *name;
        std::function<void(const QString &destination, const QString &elsewhere)> place;
        std::function<bool(const QString &destination, const QString &elsewhere)> unchanged;
    } cases[] = {
        {"a FIFO",
         [](const QString &destination, const QString &) {
             ASSERT_TRUE(test::makeFifo(destination));
         },
         [](const QString &destination, const QString &) {
             return S_ISFIFO(test::entryMode(destination));
         }},
        {"a link to a FIFO",
         [](const QString &destination, const QString &elsewhere) {
             ASSERT_TRUE(test::makeFifo(elsewhere));
             ASSERT_TRUE(QFile::link(elsewhere, destination));
         },
         [](const QString &destination, const QString &elsewhere) {
             return QFileInfo(destination).symLinkTarget() == elsewhere &&
                    S_ISFIFO(test::entryMode(elsewhere));
         }},
        {"an empty folder",
         [](const QString &destination, const QString &) {
             ASSERT_TRUE(QDir().mkpath(destination));
         },
         [](const QString &destination, const QString &) {
             return QFileInfo(destination).isDir() && QDir(destination).isEmpty();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString destination = dir.filePath(QStringLiteral("export.wav"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        {
            StagedFile staged(destination);
            ASSERT_TRUE(staged.isValid()) << staged.errorString().toStdString();
            QFile written(staged.path());
            ASSERT_TRUE(written.open(QIODevice::WriteOnly));
            written.write("the new export");
            written.close();
            c.place(destination, elsewhere);

            EXPECT_FALSE(staged.commit());
            EXPECT_EQ(staged.errorString(), ReplaceableFile::refusalText());
            EXPECT_TRUE(c.unchanged(destination, elsewhere));
        }
        QStringList left =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        QStringList placed{QStringLiteral("export.wav")};
        if (QFileInfo::exists(elsewhere) || QFileInfo(elsewhere).isSymLink() ||
            S_ISFIFO(test::entryMode(elsewhere)))
            placed.append(QStringLiteral("elsewhere"));
        placed.sort();
        EXPECT_EQ(left, placed) << "the staged file goes with the object";
    }
}

} // namespace
} // namespace orvel
