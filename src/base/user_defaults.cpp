#include "base/user_defaults.h"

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
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QLatin1Char('/') + nameOr(QCoreApplication::organizationName()) +
                         QLatin1Char('/') + nameOr(QCoreApplication::applicationName()) +
                         QStringLiteral(".conf");
    return std::make_shared<QSettings>(file, QSettings::IniFormat);
}

} // namespace orvel
