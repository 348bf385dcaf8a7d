#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <functional>

namespace orvel::test {

// A program built beside the test programs.
inline QString builtProgram(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// Waits, without an event loop, until `done` holds, looking every
// `interval` ms; false when `milliseconds` pass first.
inline bool pollUntil(const std::function<bool()> &done, int milliseconds, int interval)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QThread::msleep(interval);
    }
    return true;
}

// Gives the process `milliseconds` to end, then kills it.
inline void awaitEndOrKill(QProcess &process, int milliseconds)
{
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        process.waitForFinished(5'000);
    }
}

// Ends the program as a logout does and gives it `milliseconds` to quit,
// then kills it. False when it quit by itself but not cleanly: a crash, or a
// status other than 0, which is how a sanitized program whose quit finds a
// leak ends. A program that had to be killed says nothing of its quit.
inline bool terminateAndAwaitQuit(QProcess &process, int milliseconds)
{
    process.terminate();
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        process.waitForFinished(5'000);
        return true;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The environment of a program run as a desktop session of the test's own:
// its home and every XDG folder under `home` (so settings, data, the
// single-instance and AI sockets are its own), no display, and leak reports
// on with the tests' own suppressions, so a leak in Orvel's code fails a
// program that ends by itself (one killed at the end of a test reports
// nothing).
inline QProcessEnvironment scratchSession(const QString &home)
{
    const QDir dir(home);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), home);
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
    e.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral(".local/share")));
    e.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral(".cache")));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("ORVEL_MCP_SOCKET"), dir.filePath(QStringLiteral(".local/share/Orvel/mcp.sock")));
    e.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1"));
    e.insert(QStringLiteral("LSAN_OPTIONS"),
             QStringLiteral("suppressions=" ORVEL_LEAK_SUPPRESSIONS ":print_suppressions=0"));
    e.remove(QStringLiteral("XDG_MUSIC_DIR"));
    return e;
}

} // namespace orvel::test
