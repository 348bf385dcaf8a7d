/*
 * Hands this process's id to a detached copy of the program through an environment variable. The
 * copy reads it at start-up and polls until that process is gone or the time is up. Starting goes
 * through a launcher the caller passes in.
 */
#include "app/app_relaunch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace orvel {

AppRelaunch::Launcher AppRelaunch::detachedLauncher()
{
    return [](const QString &program, const QStringList &arguments,
              const QProcessEnvironment &environment, QString *error) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProcessEnvironment(environment);
        if (process.startDetached())
            return true;
        if (error)
            *error = process.errorString();
        return false;
    };
}

bool AppRelaunch::startNewInstance(const Launcher &launcher, QString *error)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kWaitVariable),
                       QString::number(QCoreApplication::applicationPid()));
    return launcher(QCoreApplication::applicationFilePath(), {}, environment, error);
}

std::optional<qint64> AppRelaunch::waitForPreviousInstance()
{
    bool ok = false;
    const qint64 pid = qEnvironmentVariable(kWaitVariable).toLongLong(&ok);
    qunsetenv(kWaitVariable);
    // kill() takes 0 and negative ids as process groups, so those must not get through.
    if (!ok || pid <= 1 || pid == QCoreApplication::applicationPid())
        return std::nullopt;
    const QDeadlineTimer deadline(kWaitMilliseconds);
    while (!deadline.hasExpired()) {
        // Signal 0 only tests for existence. Any error but ESRCH, such as EPERM, means the process
        // may still be there, so the wait goes on.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            break;
        QThread::msleep(50);
    }
    return pid;
}

} // namespace orvel
