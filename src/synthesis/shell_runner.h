#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>

#include <csignal>
#include <functional>

class QProcess;

namespace orvel {

// Runs one generated bash script as a child process and turns its console
// output into whole lines, delivered on the main thread, followed by the exit
// status exactly once. Standard-error lines carry the prefix "[STDERR] ".
//
// Each run is its own process group, so a cancel reaches every program the
// script started: the group is asked to terminate and, three seconds later,
// whatever is left of it is killed. A cancelled run never ends well, even
// when its process had already ended well and only its end was still to be
// heard.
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

    // The environment of a run: ours, with the standard system folders put in
    // front of PATH.
    static QProcessEnvironment runEnvironment();

private:
    struct Run;
    void finishRun(Run *run, int status, const QString &launchError = {});

    bool m_isRunning = false;
    Run *m_current = nullptr;
    // Groups of cancelled runs still within their grace period; a runner
    // closed before it is over kills them at once.
    QList<qint64> m_cancelledGroups;
};

} // namespace orvel
