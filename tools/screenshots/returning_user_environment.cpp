#include "returning_user_environment.h"

#include "screenshot_scene.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QTimer>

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

AppStateEnvironment scratchEnvironment(const Shot &shot, const QString &name)
{
    AppStateEnvironment env;
    env.supportFolder = shot.scratchPath(name + QStringLiteral("-support"));
    env.defaults = std::make_shared<QSettings>(shot.scratchPath(name + QStringLiteral(".conf")),
                                               QSettings::IniFormat);
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    env.moveToTrash = [](const QString &) { return false; };
    env.schedule = [](int ms, std::function<void()> work) { QTimer::singleShot(ms, std::move(work)); };
    env.observeTermination = false;
    return env;
}

} // namespace orvel::screenshots
