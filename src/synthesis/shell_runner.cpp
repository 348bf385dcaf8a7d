#include "synthesis/shell_runner.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace orvel {

// The bytes of one output stream not yet cut into lines. While `dropping`,
// the stream is inside a line too long to keep, which ends at its next line
// feed. (Outside the anonymous namespace: a member of ShellRunner::Run.)
struct ShellRunnerPendingLine {
    QByteArray bytes;
    bool dropping = false;
};

namespace {

// How often, and for how long past the kill of a cancelled run, its
// programs are looked for before the work waiting on their end is done:
// what is left two seconds after a SIGKILL is a program the kernel is
// ending, or an end nobody has collected, and it writes nothing more.
constexpr int kEndPollMs = 50;
constexpr int kEndGraceMs = 2000;
// A runner that is closing waits this long at most for its killed runs.
constexpr int kClosingEndWaitMs = 1000;

// What a run is signalled through: its group (a negative target) or, when
// it has none of its own, its shell alone. A target that is gone needs no
// signal; any other refusal means programs of a run may go on unstopped,
// which the log must tell.
void signalRun(pid_t target, int signal)
{
    if (target == 0 || ::kill(target, signal) == 0 || errno == ESRCH)
        return;
    const int error = errno;
    const QString what = target < 0 ? QStringLiteral("プロセスグループ %1").arg(-target)
                                    : QStringLiteral("プロセス %1").arg(target);
    qWarning().noquote() << QStringLiteral("[ShellRunner] ⚠ %1 にシグナル %2 を送れませんでした: %3")
                                .arg(what)
                                .arg(signal)
                                .arg(qt_error_string(error));
}

// Whether the process listed in /proc/<entry>/stat is `pid` or a member
// of its group, and still runs: one that has ended (a zombie) waits only
// for whoever adopted it to collect it, which may take a while.
bool runsInRun(const QString &entry, pid_t pid)
{
    QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ppid pgrp ...": the name may hold blanks and brackets.
    const QByteArray text = stat.read(4096);
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[0].startsWith('Z'))
        return false;
    return fields[2].toInt() == pid || entry.toInt() == pid;
}

// Whether any program of the run whose shell was `pid` still runs: a member
// of its group, or the shell itself. Where the system lists its processes,
// ended ones that nobody has collected yet do not count.
bool anyProgramLeft(qint64 pid)
{
    const pid_t p = static_cast<pid_t>(pid);
    if (p <= 0 || (::kill(-p, 0) != 0 && ::kill(p, 0) != 0))
        return false;
    const QDir proc(QStringLiteral("/proc"));
    if (!QFileInfo::exists(QStringLiteral("/proc/self/stat")))
        return true;
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(), [p](const QString &entry) {
        return !entry.isEmpty() && entry.front().isDigit() && runsInRun(entry, p);
    });
}

int leadOwnGroup()
{
    return ::setpgid(0, 0);
}

// Whether the run's process leads a group of its own. The child makes its
// group before its exec; the parent makes it too, so that the group exists
// once the start has returned however Qt forked. EACCES only says that the
// child has already run its exec, not that its own call worked, so the
// group is looked at rather than assumed; a process already gone (ESRCH)
// leaves nothing to find out.
bool makeRunGroup(pid_t pid)
{
    if (::setpgid(pid, pid) == 0 || errno == ESRCH)
        return true;
    const int error = errno;
    const pid_t group = ::getpgid(pid);
    if (group == pid || (group < 0 && errno == ESRCH))
        return true;
    qWarning().noquote()
        << QStringLiteral("[ShellRunner] ⚠ プロセス %1 のグループを作れませんでした: %2"
                          "（中止は bash にだけ届きます）")
               .arg(pid)
               .arg(qt_error_string(error));
    return false;
}

} // namespace

// One run: its process, the bytes not yet cut into lines, and its handlers.
// It lives until its process has ended, even when a newer run replaced it.
struct ShellRunner::Run : QObject {
    QProcess process;
    ShellRunnerPendingLine out;
    ShellRunnerPendingLine err;
    LineHandler onLine;
    ExitHandler onExit;
    qint64 groupId = 0;
    // What a cancel signals: -groupId for a run that leads its own group,
    // groupId when it could not be made one, 0 before the start.
    pid_t target = 0;
    // Remembered, so that the end heard after a cancel is a failure however
    // the process ended.
    bool cancelled = false;

    void deliver(const QByteArray &bytes, bool isError)
    {
        if (bytes.isEmpty())
            return;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(bytes);
        if (decoder.hasError() || text.isEmpty())
            return; // a line that is not UTF-8 is dropped, the run goes on
        onLine(isError ? QStringLiteral("[STDERR] ") + text : text);
    }

    static void reportDropped(bool isError)
    {
        qWarning().noquote() << QStringLiteral("[ShellRunner] ⚠ %1 MiB を越える%2の行を読み捨てました")
                                    .arg(kMaxLineBytes / 1'048'576)
                                    .arg(isError ? QStringLiteral("エラー出力") : QStringLiteral("出力"));
    }

    // A program that never prints a line feed must not grow the buffer for
    // ever: a line longer than kMaxLineBytes is dropped whole, with a log line.
    void cutLines(ShellRunnerPendingLine &pending, bool isError)
    {
        QByteArray &buffer = pending.bytes;
        qsizetype start = 0;
        for (qsizetype lf = buffer.indexOf('\n'); lf >= 0; lf = buffer.indexOf('\n', start)) {
            if (pending.dropping) {
                pending.dropping = false;
            } else if (lf - start > kMaxLineBytes) {
                reportDropped(isError);
            } else {
                deliver(buffer.mid(start, lf - start), isError);
            }
            start = lf + 1;
        }
        buffer.remove(0, start);
        if (buffer.size() > kMaxLineBytes || (pending.dropping && !buffer.isEmpty())) {
            if (!pending.dropping)
                reportDropped(isError);
            pending.dropping = true;
            buffer.clear();
        }
    }

    void readOut()
    {
        out.bytes += process.readAllStandardOutput();
        cutLines(out, false);
    }

    void readErr()
    {
        err.bytes += process.readAllStandardError();
        cutLines(err, true);
    }

    void drainAll()
    {
        readOut();
        readErr();
        deliver(std::exchange(out.bytes, {}), false);
        deliver(std::exchange(err.bytes, {}), true);
    }
};

ShellRunner::ShellRunner(QObject *parent) : QObject(parent), m_childGroupCall(&leadOwnGroup) {}

ShellRunner::~ShellRunner()
{
    // Whoever owns the runner is going too, so no handler hears of a run
    // from here on: the process ending below would otherwise report its exit
    // into an owner half destroyed.
    const QObjectList runs = children();
    for (QObject *child : runs) {
        if (auto *run = dynamic_cast<Run *>(child)) {
            QObject::disconnect(&run->process, nullptr, run, nullptr);
            run->onLine = nullptr;
            run->onExit = nullptr;
        }
    }
    // No program of a run outlives its runner, cancelled ones included.
    if (m_current)
        signalRun(m_current->target, SIGKILL);
    for (const pid_t target : std::as_const(m_cancelledTargets))
        signalRun(target, SIGKILL);
    for (QObject *child : runs) {
        if (auto *run = dynamic_cast<Run *>(child))
            run->process.waitForFinished(kKillDelayMs);
    }
    // What waited on the end of those programs is done once they have gone.
    for (EndWatch &watch : std::exchange(m_endWatches, {})) {
        const QDeadlineTimer gone(kClosingEndWaitMs);
        while (anyProgramLeft(watch.processId) && !gone.hasExpired())
            ::usleep(10'000);
        watch.work();
    }
}

QProcessEnvironment ShellRunner::runEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:") +
                                           env.value(QStringLiteral("PATH")));
    return env;
}

void ShellRunner::run(const QString &scriptPath, const QString &workingFolder, LineHandler onLine,
                      ExitHandler onExit)
{
    if (m_isRunning)
        cancel();

    auto *run = new Run;
    run->setParent(this);
    run->onLine = std::move(onLine);
    run->onExit = std::move(onExit);
    run->process.setProgram(QStringLiteral("/bin/bash"));
    run->process.setArguments({scriptPath});
    run->process.setWorkingDirectory(workingFolder);
    run->process.setProcessEnvironment(runEnvironment());
    run->process.setChildProcessModifier([call = m_childGroupCall] { call(); });

    connect(&run->process, &QProcess::readyReadStandardOutput, run, [run] { run->readOut(); });
    connect(&run->process, &QProcess::readyReadStandardError, run, [run] { run->readErr(); });
    connect(&run->process, &QProcess::started, run,
            [run] { run->groupId = run->process.processId(); });
    connect(&run->process, &QProcess::finished, run,
            [this, run](int exitCode, QProcess::ExitStatus exitStatus) {
                // A process ended by a signal never reports success.
                const int status = exitStatus == QProcess::NormalExit ? exitCode
                                                                      : 128 + (exitCode > 0 ? exitCode : SIGKILL);
                finishRun(run, status);
            });
    connect(&run->process, &QProcess::errorOccurred, run,
            [this, run](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return;
                run->groupId = 0; // nothing of ours to signal
                run->target = 0;
                const QString reason = run->process.errorString();
                // Queued, so that even a failure found inside start() reaches
                // the caller after run() has returned.
                QMetaObject::invokeMethod(
                    run, [this, run, reason] { finishRun(run, kLaunchFailed, reason); },
                    Qt::QueuedConnection);
            });

    m_isRunning = true;
    m_current = run;
    run->process.start();
    // The group exists once this call returns, so a cancel right after it
    // already reaches it.
    if (run->process.processId() > 0 && run->process.error() != QProcess::FailedToStart) {
        run->groupId = run->process.processId();
        const pid_t pid = static_cast<pid_t>(run->groupId);
        run->target = makeRunGroup(pid) ? -pid : pid;
    }
}

qint64 ShellRunner::processId() const
{
    return m_current ? m_current->groupId : 0;
}

void ShellRunner::finishRun(Run *run, int status, const QString &launchError)
{
    if (run->cancelled && status == 0)
        status = kCancelledStatus;
    run->drainAll();
    if (m_current == run) {
        m_current = nullptr;
        m_isRunning = false;
    }
    if (run->onExit)
        run->onExit(status, launchError);
    run->deleteLater();
}

void ShellRunner::cancel()
{
    m_isRunning = false;
    Run *run = m_current;
    if (!run)
        return;
    run->cancelled = true;
    const pid_t target = run->target;
    if (target == 0)
        return;
    signalRun(target, SIGTERM);
    // Programs that ignore the request are killed, whether or not bash has
    // already gone: they are still members of the run's group.
    m_cancelledTargets.append(target);
    QTimer::singleShot(kKillDelayMs, this, [this, target] {
        m_cancelledTargets.removeOne(target);
        signalRun(target, SIGKILL);
    });
}

void ShellRunner::whenEnded(qint64 processId, std::function<void()> work)
{
    if (!work)
        return;
    if (!anyProgramLeft(processId)) {
        work();
        return;
    }
    m_endWatches.append({processId, QDeadlineTimer(kKillDelayMs + kEndGraceMs), std::move(work)});
    if (!m_endPoll) {
        m_endPoll = new QTimer(this);
        m_endPoll->setInterval(kEndPollMs);
        connect(m_endPoll, &QTimer::timeout, this, &ShellRunner::checkEndWatches);
    }
    m_endPoll->start();
}

void ShellRunner::checkEndWatches()
{
    QList<EndWatch> done;
    for (qsizetype i = 0; i < m_endWatches.size();) {
        if (anyProgramLeft(m_endWatches[i].processId) && !m_endWatches[i].giveUp.hasExpired()) {
            ++i;
            continue;
        }
        done.append(m_endWatches.takeAt(i));
    }
    if (m_endWatches.isEmpty())
        m_endPoll->stop();
    for (EndWatch &watch : done)
        watch.work();
}

} // namespace orvel
