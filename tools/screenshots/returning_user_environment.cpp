#include "returning_user_environment.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>

#include <memory>

namespace orvel::screenshots {

AppStateEnvironment returningUserEnvironment(const QString &folder)
{
    QDir().mkpath(folder);
    AppStateEnvironment env = AppStateEnvironment::standard();
    env.supportFolder = QDir(folder).filePath(QStringLiteral("support"));
    env.defaults = std::make_shared<QSettings>(QDir(folder).filePath(QStringLiteral("Orvel.conf")),
                                               QSettings::IniFormat);
    env.defaults->setValue(QStringLiteral("orvel.hasSeenIntro"), true);
    env.defaults->setValue(QStringLiteral("orvel.hasSeenTutorial"), true);
    env.defaults->setValue(QStringLiteral("orvel.update.lastCheck"),
                           double(QDateTime::currentSecsSinceEpoch()));
    env.observeTermination = false;
    return env;
}

} // namespace orvel::screenshots
