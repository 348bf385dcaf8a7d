#include "synthesis/shell_runner.h"

#include <QDebug>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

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

// A group that is gone needs no signal; any other refusal means programs of
// a run may go on unstopped, which the log must tell.
void signalRunGroup(pid_t group, int signal)
{
    if (::kill(-group, signal) == 0 || errno == ESRCH)
        return;
    const int error = errno;
    qWarning().noquote() << QStringLiteral("[ShellRunner] ⚠ プロセスグループ %1 にシグナル %2 を"
                                           "送れませんでした: %3")
                                .arg(group)
                                .arg(signal)
                                .arg(qt_error_string(error));
}

// The child makes its own group before its exec; the parent makes it too,
// so that the group exists once the start has returned, however Qt forked.
// EACCES says the child has already run its exec, so its own call came
// first; ESRCH, that it has already gone.
void makeRunGroup(pid_t pid)
{
    if (::setpgid(pid, pid) == 0 || errno == EACCES || errno == ESRCH)
        return;
    const int error = errno;
    qWarning().noquote()
        << QStringLiteral("[ShellRunner] ⚠ プロセス %1 のグループを作れませんでした: %2")
               .arg(pid)
               .arg(qt_error_string(error));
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

ShellRunner::ShellRunner(QObject *parent) : QObject(parent) {}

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
    if (m_current && m_current->groupId > 0)
        signalRunGroup(static_cast<pid_t>(m_current->groupId), SIGKILL);
    for (const qint64 group : std::as_const(m_cancelledGroups))
        signalRunGroup(static_cast<pid_t>(group), SIGKILL);
    for (QObject *child : runs) {
        if (auto *run = dynamic_cast<Run *>(child))
            run->process.waitForFinished(kKillDelayMs);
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
    run->process.setChildProcessModifier([] { ::setpgid(0, 0); });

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
                run->groupId = 0; // no group of ours to signal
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
        makeRunGroup(static_cast<pid_t>(run->groupId));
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
    if (run->groupId <= 0)
        return;
    const pid_t group = static_cast<pid_t>(run->groupId);
    signalRunGroup(group, SIGTERM);
    // Programs that ignore the request are killed, whether or not bash has
    // already gone: they are still members of the run's group.
    m_cancelledGroups.append(group);
    QTimer::singleShot(kKillDelayMs, this, [this, group] {
        m_cancelledGroups.removeOne(group);
        signalRunGroup(group, SIGKILL);
    });
}

} // namespace orvel
