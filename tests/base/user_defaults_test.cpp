#include "base/user_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvel;

namespace {

// The bridge looks for its switch in <config folder>/Orvel/Orvel.conf (Qt's
// own INI location would be Orvel.ini, which the bridge never reads); the
// tests run under their own organisation and application name.
TEST(UserDefaultsTest, LivesInOrvelConfUnderTheConfigFolder)
{
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
        QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName() +
        QStringLiteral(".conf");
    EXPECT_EQ(userDefaultsPath(), expected);
    // The views work on a copy; what they write lands in that file.
    openUserDefaults()->setValue(QStringLiteral("orvelMcpEnabled"), true);
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("orvelMcpEnabled=true"));
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The recent list in the file names the user's songs: the folder is made
// 0700 whatever the umask, before the first write, and one an older version
// made 0755 is closed again.
TEST(UserDefaultsTest, TheFolderIsTheUsersAlone)
{
    const QString organisation = QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName(QStringLiteral("OrvelPrivateTest"));
    const mode_t umask = ::umask(022);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/OrvelPrivateTest");
    QDir(folder).removeRecursively();

    for (const char *what : {"missing", "left open"}) {
        SCOPED_TRACE(what);
        {
            const std::shared_ptr<QSettings> defaults = openUserDefaults();
            EXPECT_EQ(modeOf(folder), mode_t(0700));
            defaults->setValue(QStringLiteral("recentFiles"), QStringList{QStringLiteral("/home/me/song.rkproj")});
            defaults->sync();
            EXPECT_EQ(defaults->status(), QSettings::NoError);
        }
        EXPECT_TRUE(QFileInfo(folder + u'/' + QCoreApplication::applicationName() + QStringLiteral(".conf")).isFile());
        EXPECT_EQ(modeOf(folder), mode_t(0700));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }

    QDir(folder).removeRecursively();
    ::umask(umask);
    QCoreApplication::setOrganizationName(organisation);
}

} // namespace
