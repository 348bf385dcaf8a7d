#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>

#include <csignal>
#include <functional>
#include <sys/types.h>

class QProcess;
class QTimer;

namespace orvel {

// Runs one generated bash script as a child process and turns its console
// output into whole lines, delivered on the main thread, followed by the exit
// status exactly once. Standard-error lines carry the prefix "[STDERR] ".
//
// Each run is its own process group, so a cancel reaches every program the
// script started: the group is asked to terminate and, three seconds later,
// whatever is left of it is killed. A run whose group could not be made
// (logged) is stopped through its shell alone. A cancelled run never ends
// well, even when its process had already ended well and only its end was
// still to be heard.
class ShellRunner : public QObject {
    Q_OBJECT
public:
    using LineHandler = std::function<void(const QString &line)>;
    // `launchError` is empty unless the program could not be started at
    // all; then `status` is kLaunchFailed and no line came before.
    using ExitHandler = std::function<void(int status, const QString &launchError)>;
    static constexpr int kLaunchFailed = -1;
    // What a cancelled run whose process ended with 0 reports instead: the
    // status of a shell ended by the terminate request.
    static constexpr int kCancelledStatus = 128 + SIGTERM;

    static constexpr int kKillDelayMs = 3000;
    // A console line longer than this is dropped, with a log line.
    static constexpr qsizetype kMaxLineBytes = 1 << 20;

    explicit ShellRunner(QObject *parent = nullptr);
    // Ends every program of its runs at once, cancelled ones included; no
    // handler hears of a run after this.
    ~ShellRunner() override;

    bool isRunning() const { return m_isRunning; }
    // The process of the run not yet ended, cancelled or not, which is also
    // its group; 0 when there is none.
    qint64 processId() const;

    // Starts "/bin/bash <scriptPath>" in the working folder and returns at
    // once. Every run ends through `onExit`, later, on the main thread: a
    // process that cannot be started too, never inside this call; only a
    // runner destroyed first ends its runs unheard.
    void run(const QString &scriptPath, const QString &workingFolder, LineHandler onLine,
             ExitHandler onExit);

    // Stops the current run; harmless when nothing runs. The exit handler of
    // the cancelled run is still called, with a non-zero status whatever its
    // process did.
    void cancel();

    // Runs `work` on this thread once every program of the run whose process
    // was `processId` has ended, which for a cancelled run can be up to the
    // kill after its shell's end: at once for 0 or a run whose programs are
    // all gone. A runner closed first kills what is left and runs it then.
    void whenEnded(qint64 processId, std::function<void()> work);

    // What the child calls, before its exec, to lead a group of its own: a
    // function safe to call between fork and exec, 0 on success (tests).
    using ChildGroupCall = int (*)();
    void setChildGroupCall(ChildGroupCall call) { m_childGroupCall = call; }

    // The environment of a run: ours, with the standard system folders put in
    // front of PATH.
    static QProcessEnvironment runEnvironment();

private:
    struct Run;
    struct EndWatch {
        qint64 processId = 0;
        QDeadlineTimer giveUp;
        std::function<void()> work;
    };
    void finishRun(Run *run, int status, const QString &launchError = {});
    void checkEndWatches();

    bool m_isRunning = false;
    Run *m_current = nullptr;
    // What cancelled runs still within their grace period are signalled
    // through (the group, or the shell alone); a runner closed before the
    // grace is over kills them at once.
    QList<pid_t> m_cancelledTargets;
    QList<EndWatch> m_endWatches;
    QTimer *m_endPoll = nullptr;
    ChildGroupCall m_childGroupCall;
};

} // namespace orvel
