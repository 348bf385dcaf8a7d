/*
 * Exercises StagedFile on real folders inside a QTemporaryDir, from making the staged file to its
 * clean-up. A staged file is written under a name of its own while the destination stays free, and
 * commit() is the step that would give it the final name. The first test puts something else under
 * the destination in between and follows the refusal through to the object's destruction. The
 * second ties the generated name to isStagedName() and the folder to the list StagingFolders
 * keeps, which is state shared by the process.
 */
#include "synthesis/staged_file.h"

#include "base/replaceable_file.h"
#include "base/staging_folders.h"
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
             // ASSERT_TRUE leaves a function with a plain return, so place has to return void. A
             // failure here ends only the lambda, and the loop goes on to commit() and its checks.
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
            // The inner block ends the object's life before the folder is listed, because removing
            // the staged file is partly the destructor's work.
            StagedFile staged(destination);
            ASSERT_TRUE(staged.isValid()) << staged.errorString().toStdString();
            QFile written(staged.path());
            ASSERT_TRUE(written.open(QIODevice::WriteOnly));
            written.write("the new export");
            written.close();
            // Placed only after the staged file is written and closed, so the constructor still
            // finds the name free and commit() is the one that meets the obstacle.
            c.place(destination, elsewhere);

            EXPECT_FALSE(staged.commit());
            EXPECT_EQ(staged.errorString(), ReplaceableFile::refusalText());
            EXPECT_TRUE(c.unchanged(destination, elsewhere));
        }
        // Hidden is needed because staged names start with a dot, and System because Qt lists
        // FIFOs only with it. Without them a leftover or the placed entry would go unseen.
        QStringList left =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        QStringList placed{QStringLiteral("export.wav")};
        // Only the link case makes this second entry, so it is expected just where it is found.
        // The mode check covers a FIFO by itself.
        if (QFileInfo::exists(elsewhere) || QFileInfo(elsewhere).isSymLink() ||
            S_ISFIFO(test::entryMode(elsewhere)))
            placed.append(QStringLiteral("elsewhere"));
        placed.sort();
        EXPECT_EQ(left, placed) << "the staged file goes with the object";
    }
}

// The staged file's name is one the clean-up knows as the class's own, and
// its folder is listed before the file is made there; names a user may give
// that only look like it are not the class's.
TEST(StagedFileTest, ItsNamesAreKnownExactlyAndItsFolderListedFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The list's path is set for the whole process, so it points into the temporary folder for
    // this test and is changed again before that folder goes.
    StagingFolders::setListFile(dir.filePath(QStringLiteral("support/list.json")));
    const QString folder = dir.filePath(QStringLiteral("Exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        StagedFile staged(folder + QStringLiteral("/song.wav"));
        ASSERT_TRUE(staged.isValid()) << staged.errorString().toStdString();
        EXPECT_TRUE(StagedFile::isStagedName(QFileInfo(staged.path()).fileName()));
        // The list holds the folder alone, without the staged file's name, and holds it while the
        // object is still alive.
        EXPECT_EQ(StagingFolders::listed(), QStringList{folder});
    }
    StagingFolders::setListFile(QString());

    // The accepted form is ".orvel-", a number in lower-case base 36, a hyphen and a name that is
    // not empty. 35 is the largest one-digit value, and ~quint64(0) is 3w5e11264sgsf, so the row
    // ending in g is one too many. The refused rows include a capital, a leading zero, a space and
    // a plus sign, which a lenient number parser could let through.
    const struct {
        QString name;
        bool staged;
    } names[] = {
        {StagedFile::stagedName(QStringLiteral("song.wav"), 0), true},
        {StagedFile::stagedName(QStringLiteral("a-b.wav"), 35), true},
        {StagedFile::stagedName(QStringLiteral("mix.wav"), ~quint64(0)), true},
        {QStringLiteral(".orvel-3w5e11264sgsf-mix.wav"), true},
        {QStringLiteral(".orvel-3w5e11264sgsg-mix.wav"), false}, // past 64 bits
        {QStringLiteral(".orvel-backup.rkproj"), false},
        {QStringLiteral(".orvel-notes"), false},
        {QStringLiteral(".orvel--song.wav"), false},
        {QStringLiteral(".orvel-3k9x-"), false},
        {QStringLiteral(".orvel-3K9X-song.wav"), false},
        {QStringLiteral(".orvel-03k9x-song.wav"), false},
        {QStringLiteral(".orvel- 3k9x-song.wav"), false},
        {QStringLiteral(".orvel-+3k9x-song.wav"), false},
        {QStringLiteral("orvel-3k9x-song.wav"), false},
    };
    for (const auto &n : names)
        EXPECT_EQ(StagedFile::isStagedName(n.name), n.staged) << n.name.toStdString();
}

} // namespace
} // namespace orvel
