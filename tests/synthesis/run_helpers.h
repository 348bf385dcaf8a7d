#pragma once
// Waiting for runs of the stand-in NEUTRINO, and switching its behaviour
// through the environment for one run.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include "support/scoped_env.h"

#include <sys/types.h>

#include <functional>

namespace orvel::test {

// Processes events until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Whether the process still runs. A killed program whose parent has gone
// may linger as a zombie until it is reaped; it counts as ended.
inline bool isProcessAlive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z';
}

using ScopedEnv = orvel::testing::ScopedEnv;

} // namespace orvel::test
