#include "base/user_defaults.h"

#include <QCoreApplication>

namespace orvel {

std::shared_ptr<QSettings> openUserDefaults()
{
    auto nameOr = [](const QString &name) {
        return name.isEmpty() ? QStringLiteral("Orvel") : name;
    };
    return std::make_shared<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       nameOr(QCoreApplication::organizationName()),
                                       nameOr(QCoreApplication::applicationName()));
}

} // namespace orvel
