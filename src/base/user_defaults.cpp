#include "base/user_defaults.h"

#include "base/support_folder.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace orvel {

std::shared_ptr<QSettings> openUserDefaults()
{
    auto nameOr = [](const QString &name) {
        return name.isEmpty() ? QStringLiteral("Orvel") : name;
    };
    // Named in full: Qt's own INI location ends in ".ini", but the bridge
    // reads orvelMcpEnabled from Orvel.conf, so both must meet in one file.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QLatin1Char('/') + nameOr(QCoreApplication::organizationName());
    // The recent list there names the user's songs and their titles: the
    // folder is made the user's alone before Qt would make it by the umask,
    // and one an older version left open is closed to group and others.
    SupportFolder::makePrivate(folder);
    const QString file = folder + QLatin1Char('/') +
                         nameOr(QCoreApplication::applicationName()) + QStringLiteral(".conf");
    return std::make_shared<QSettings>(file, QSettings::IniFormat);
}

} // namespace orvel
