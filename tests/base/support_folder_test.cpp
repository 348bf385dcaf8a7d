#include "base/support_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace orvel {
namespace {

int folderMode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The data folder holds whole songs and the settings: every folder made for
// it is the user's alone, and an existing data folder open to others is
// closed to them, whoever makes it first.
TEST(SupportFolderTest, FoldersAreMadeForTheUserAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString share = dir.filePath(QStringLiteral("home/.local/share"));
    const QString data = share + QStringLiteral("/Orvel");

    EXPECT_TRUE(SupportFolder::makePrivateFolders(data + QStringLiteral("/AutoSaves")));
    for (const QString &made : {dir.filePath(QStringLiteral("home")), share, data, data + QStringLiteral("/AutoSaves")})
        EXPECT_EQ(folderMode(made), 0700) << made.toStdString();
    EXPECT_TRUE(SupportFolder::makePrivateFolders(data)) << "a folder that is there is fine";

    // A folder that exists keeps its mode, except the data folder itself.
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    EXPECT_TRUE(SupportFolder::makePrivateFolders(open + QStringLiteral("/Orvel")));
    EXPECT_EQ(folderMode(open), 0755);
    EXPECT_EQ(folderMode(open + QStringLiteral("/Orvel")), 0700);
    EXPECT_TRUE(SupportFolder::makePrivate(open));
    EXPECT_EQ(folderMode(open), 0700);

    // A file in the way is no folder.
    const QString file = dir.filePath(QStringLiteral("file"));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    int error = 0;
    EXPECT_FALSE(SupportFolder::makePrivateFolders(file, &error));
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_FALSE(SupportFolder::makePrivateFolders(file + QStringLiteral("/below"), &error));
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_FALSE(SupportFolder::makePrivate(file));
}

// A data folder that is a link to a folder elsewhere (another disk, a
// folder others share) is used through the link, but only the folder itself
// is made private: the folder the link names keeps its mode.
TEST(SupportFolderTest, ALinkToAFolderIsNeverMadePrivateThroughTheLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString data = dir.filePath(QStringLiteral("Orvel"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(shared, data));

    EXPECT_TRUE(SupportFolder::makePrivate(data));
    EXPECT_EQ(folderMode(shared), 0755);
    EXPECT_TRUE(QFileInfo(data).isSymLink());
}

} // namespace
} // namespace orvel
