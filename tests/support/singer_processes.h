#pragma once
// The programs of a NEUTRINO run as the system lists them. A run is a
// process group of its own (bash and the programs it starts); a test finds
// it by a text only its run's command lines hold (a folder of the test's
// own) and asks afterwards whether anything of the group still lives.

#include "support/scratch_session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace orvel::test {

struct ListedProcess {
    pid_t pid = 0;
    pid_t group = 0;
    char state = '?';
    QByteArray commandLine; // arguments joined by blanks
};

inline std::optional<ListedProcess> listedProcess(const QString &pidText)
{
    bool number = false;
    const pid_t pid = pidText.toInt(&number);
    if (!number)
        return std::nullopt;
    QFile statFile(QStringLiteral("/proc/%1/stat").arg(pidText));
    if (!statFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state ppid pgrp ...": the name may hold blanks and brackets.
    const QByteArray stat = statFile.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 3)
        return std::nullopt;
    ListedProcess process;
    process.pid = pid;
    process.state = fields[0].isEmpty() ? '?' : fields[0].at(0);
    process.group = fields[2].toInt();
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pidText));
    if (cmdline.open(QIODevice::ReadOnly))
        process.commandLine = cmdline.readAll().replace('\0', ' ');
    return process;
}

template <typename Visit>
void forEachListedProcess(Visit visit)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (const std::optional<ListedProcess> process = listedProcess(entry))
            visit(*process);
    }
}

// The group of a living process whose command line holds `text`.
inline std::optional<pid_t> processGroupMentioning(const QString &text)
{
    const QByteArray wanted = text.toUtf8();
    std::optional<pid_t> group;
    forEachListedProcess([&](const ListedProcess &process) {
        if (!group && process.state != 'Z' && process.commandLine.contains(wanted))
            group = process.group;
    });
    return group;
}

// Whether a process of the group still lives; a zombie, which only waits
// for whoever adopted it to collect it, does not count.
inline bool groupAlive(pid_t group)
{
    bool alive = false;
    forEachListedProcess([&](const ListedProcess &process) {
        if (process.group == group && process.state != 'Z')
            alive = true;
    });
    return alive;
}

// Holds the calling thread, its event loop unturned, until the process has
// ended (a zombie nobody has collected yet, or gone), at most `timeoutMs`:
// its end then waits in the event queue, unheard. True when it ended.
inline bool holdUntilEnded(pid_t pid, int timeoutMs)
{
    return pollUntil(
        [pid] {
            const std::optional<ListedProcess> process = listedProcess(QString::number(pid));
            return !process || process->state == 'Z';
        },
        timeoutMs, 5);
}

} // namespace orvel::test
