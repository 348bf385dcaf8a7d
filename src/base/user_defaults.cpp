#include "base/user_defaults.h"

#include "base/private_temp_folder.h"
#include "base/publishing_settings.h"
#include "base/support_folder.h"
#include "base/user_defaults_file.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

namespace orvel {

namespace {

struct UserDefaultsFiles {
    QMutex mutex;
    QHash<QString, std::shared_ptr<UserDefaultsFile>> byPath;
};

UserDefaultsFiles &userDefaultsFiles()
{
    static UserDefaultsFiles *const files = new UserDefaultsFiles;
    return *files;
}

// Changes made in the program's last turns, after its event loop, still
// reach the file when the application object goes.
void publishUserDefaultsAtExit()
{
    UserDefaultsFiles &files = userDefaultsFiles();
    QList<std::shared_ptr<UserDefaultsFile>> open;
    {
        const QMutexLocker locked(&files.mutex);
        open = files.byPath.values();
    }
    for (const std::shared_ptr<UserDefaultsFile> &file : open)
        file->publish();
}

// The file at `path`, judged the first time it is asked for.
std::shared_ptr<UserDefaultsFile> userDefaultsFileAt(const QString &path)
{
    UserDefaultsFiles &files = userDefaultsFiles();
    const QMutexLocker locked(&files.mutex);
    if (const auto found = files.byPath.constFind(path); found != files.byPath.constEnd())
        return *found;
    if (files.byPath.isEmpty())
        qAddPostRoutine(publishUserDefaultsAtExit);
    const QString copy = PrivateTempFolder::newFilePath(QStringLiteral("user-defaults-"),
                                                        QStringLiteral(".conf"));
    if (copy.isEmpty())
        return nullptr;
    auto file = std::make_shared<UserDefaultsFile>(path, copy);
    files.byPath.insert(path, file);
    return file;
}

} // namespace

QString userDefaultsPath()
{
    auto nameOr = [](const QString &name) {
        return name.isEmpty() ? QStringLiteral("Orvel") : name;
    };
    // Named in full: Qt's own INI location ends in ".ini", but the bridge
    // reads orvelMcpEnabled from Orvel.conf, so both must meet in one file.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QLatin1Char('/') + nameOr(QCoreApplication::organizationName());
    return folder + QLatin1Char('/') + nameOr(QCoreApplication::applicationName()) +
           QStringLiteral(".conf");
}

std::shared_ptr<QSettings> openUserDefaults()
{
    const QString path = userDefaultsPath();
    // The recent list there names the user's songs and their titles: the
    // folder is made the user's alone before the first write would make it
    // by the umask, and one an older version left open is closed to group
    // and others.
    SupportFolder::makePrivate(QFileInfo(path).path());
    if (const std::shared_ptr<UserDefaultsFile> file = userDefaultsFileAt(path))
        return file->open();
    // Without a private folder for the copy the settings are Qt's own on the
    // file, as they were before it was judged.
    qWarning().noquote() << "[UserDefaults] ⚠ no private folder for a copy of" << path
                         << "- the settings are read and written there directly";
    return std::make_shared<QSettings>(path, QSettings::IniFormat);
}

void syncUserDefaults(QSettings &settings)
{
    if (auto *publishing = dynamic_cast<PublishingSettings *>(&settings))
        publishing->syncAndPublish();
    else
        settings.sync();
}

std::optional<UserDefaultsNotice> takeUserDefaultsNotice()
{
    const std::shared_ptr<UserDefaultsFile> file = userDefaultsFileAt(userDefaultsPath());
    return file ? file->takeNotice() : std::nullopt;
}

} // namespace orvel
