#pragma once

#include <QDir>
#include <QProcessEnvironment>
#include <QString>

namespace orvel::test {

// The environment of a program run as a desktop session of the test's own:
// its home and every XDG folder under `home` (so settings, data, the
// single-instance and AI sockets are its own), no display, and leak reports
// off for a program that is killed at the end of a test.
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
    e.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    e.remove(QStringLiteral("XDG_MUSIC_DIR"));
    return e;
}

} // namespace orvel::test
