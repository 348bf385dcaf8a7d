#include "synthesis/shell_runner.h"

#include "model/log_capture.h"
#include "run_helpers.h"
#include "support/singer_processes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace orvel {
namespace {

struct Outcome {
    QStringList lines;
    std::optional<int> status;
    QString launchError;
};

class ShellRunnerTest : public ::testing::Test {
protected:
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = temp.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/bash\n" + body);
        return path;
    }

    // Waits, with the event loop running, until the run has ended.
    static void waitFor(const Outcome &outcome, int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!outcome.status && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    // Starts a run whose one program ignores SIGTERM and outlives bash unless
    // its group is killed; gives that program's pid once it is running.
    pid_t startChildIgnoringTerminate(ShellRunner &runner, Outcome &outcome)
    {
        const QString pidFile = temp.path() + QStringLiteral("/child.pid");
        const QString path = script(QStringLiteral("hang.sh"),
                                    "bash -c 'trap \"\" TERM; echo $$ > \"" + pidFile.toUtf8() +
                                        "\"; echo ready; while :; do sleep 0.05; done' &\n"
                                        "wait\n");
        if (!start(runner, path, outcome))
            return 0;
        QDeadlineTimer ready(30'000);
        while (!outcome.lines.contains(QStringLiteral("ready")) && !ready.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QFile f(pidFile);
        if (!outcome.lines.contains(QStringLiteral("ready")) || !f.open(QIODevice::ReadOnly))
            return 0;
        return f.readAll().trimmed().toInt();
    }

    bool start(ShellRunner &runner, const QString &path, Outcome &outcome)
    {
        runner.run(path, temp.path(),
                          [&outcome](const QString &line) {
                              EXPECT_FALSE(outcome.status) << "a line after the exit status";
                              outcome.lines << line;
                          },
                          [&outcome](int status, const QString &launchError) {
                              EXPECT_FALSE(outcome.status) << "two exit statuses";
                              outcome.status = status;
                              outcome.launchError = launchError;
                          });
        return runner.isRunning();
    }

    QTemporaryDir temp;
};

TEST_F(ShellRunnerTest, DeliversWholeLinesThenTheExitStatus)
{
    ShellRunner runner;
    Outcome outcome;
    const QString path = script(QStringLiteral("lines.sh"),
                                "echo first\n"
                                "echo\n"
                                "printf 'crlf\\r\\n'\n"
                                "echo oops >&2\n"
                                "printf '\\xff\\xfe broken\\n'\n"
                                "head -c 70000 /dev/zero | tr '\\0' a; echo\n"
                                "echo \"$PATH\"\n"
                                "printf 'no newline at the end'\n"
                                "exit 3\n");
    ASSERT_TRUE(start(runner, path, outcome));
    EXPECT_TRUE(runner.isRunning());
    waitFor(outcome);
    ASSERT_TRUE(outcome.status);
    EXPECT_EQ(*outcome.status, 3);
    EXPECT_FALSE(runner.isRunning());

    QStringList out, err;
    for (const QString &line : outcome.lines)
        (line.startsWith(QStringLiteral("[STDERR] ")) ? err : out) << line;
    EXPECT_EQ(err, QStringList{QStringLiteral("[STDERR] oops")});
    ASSERT_EQ(out.size(), 5) << out.join(QLatin1Char('|')).left(200).toStdString();
    EXPECT_EQ(out[0], QStringLiteral("first"));
    EXPECT_EQ(out[1], QStringLiteral("crlf\r"));            // carriage return kept
    EXPECT_EQ(out[2], QString(70000, QLatin1Char('a')));    // assembled from several reads
    EXPECT_TRUE(out[3].startsWith(QStringLiteral("/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:")));
    EXPECT_EQ(out[4], QStringLiteral("no newline at the end"));
}

// A runaway program that never ends its line cannot grow the runner's
// buffers: a line over 1 MiB is dropped, on either stream, and the lines
// around it still arrive.
TEST_F(ShellRunnerTest, ALineOverTheLimitIsDroppedAndTheRunGoesOn)
{
    ShellRunner runner;
    Outcome outcome;
    const QByteArray limit = QByteArray::number(ShellRunner::kMaxLineBytes);
    const QByteArray over = QByteArray::number(3 * ShellRunner::kMaxLineBytes);
    const QString path = script(QStringLiteral("runaway.sh"),
                                "echo before\n"
                                "head -c " + limit + " /dev/zero | tr '\\0' a; echo\n"
                                "head -c " + over + " /dev/zero | tr '\\0' b; echo\n"
                                "echo between\n"
                                "head -c " + over + " /dev/zero | tr '\\0' c >&2; echo >&2\n"
                                "echo after >&2\n"
                                "head -c " + over + " /dev/zero | tr '\\0' d\n");
    ASSERT_TRUE(start(runner, path, outcome));
    waitFor(outcome, 60000);
    ASSERT_TRUE(outcome.status);
    EXPECT_EQ(*outcome.status, 0);
    QStringList out, err;
    for (const QString &line : outcome.lines)
        (line.startsWith(QStringLiteral("[STDERR] ")) ? err : out) << line;
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0], QStringLiteral("before"));
    EXPECT_EQ(out[1], QString(ShellRunner::kMaxLineBytes, QLatin1Char('a'))); // at the limit: kept
    EXPECT_EQ(out[2], QStringLiteral("between"));
    EXPECT_EQ(err, QStringList{QStringLiteral("[STDERR] after")});
}

TEST_F(ShellRunnerTest, CancelEndsEveryProgramOfTheRunEvenOneIgnoringTerminate)
{
    ShellRunner runner;
    Outcome outcome;
    const pid_t child = startChildIgnoringTerminate(runner, outcome);
    ASSERT_GT(child, 0);

    runner.cancel();
    EXPECT_FALSE(runner.isRunning());
    waitFor(outcome);
    ASSERT_TRUE(outcome.status);
    EXPECT_NE(*outcome.status, 0);

    QDeadlineTimer gone(ShellRunner::kKillDelayMs + 30'000);
    while (test::isProcessAlive(child) && !gone.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(test::isProcessAlive(child)) << "a program of the cancelled run is still alive";
}

// The group is made by the runner too, so it exists once the start has
// returned even where Qt forks plainly and the child has not run yet: a
// cancel right then reaches it.
TEST_F(ShellRunnerTest, ARunIsItsOwnGroupOnceItsStartReturns)
{
    ShellRunner runner;
    Outcome outcome;
    ASSERT_TRUE(start(runner, script(QStringLiteral("group.sh"), "sleep 30\n"), outcome));
    const pid_t pid = static_cast<pid_t>(runner.processId());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::getpgid(pid), pid);
    runner.cancel();
    waitFor(outcome);
    ASSERT_TRUE(outcome.status);
    EXPECT_NE(*outcome.status, 0);
    EXPECT_EQ(runner.processId(), 0);
}

// The child's own call to lead a group fails. Qt's start returns only once
// the child has run its exec, so the runner's own call is refused then
// too: the runner must see that the run has no group, say so, and stop
// the run through its shell, never signal a group that is not there.
TEST_F(ShellRunnerTest, ARunWhoseGroupCouldNotBeMadeIsStillStoppedByACancel)
{
    const LogCapture log;
    ShellRunner runner;
    runner.setChildGroupCall([] { return -1; });
    Outcome outcome;
    ASSERT_TRUE(start(runner, script(QStringLiteral("loop.sh"), "while :; do sleep 0.1; done\n"),
                      outcome));
    const pid_t pid = static_cast<pid_t>(runner.processId());
    ASSERT_GT(pid, 0);
    ASSERT_NE(::getpgid(pid), pid) << "the child's call did not fail";
    EXPECT_TRUE(log.captured().join(QLatin1Char('\n')).contains(QStringLiteral("のグループを作れませんでした")))
        << log.captured().join(QLatin1Char('\n')).toStdString();

    runner.cancel();
    waitFor(outcome, 10'000);
    ASSERT_TRUE(outcome.status) << "the cancel did not reach the run";
    EXPECT_NE(*outcome.status, 0);
}

// The end of a cancelled run waits for its last program: one that ignores
// the terminate request outlives bash until the kill, and what waits on
// the run's end runs only after that. Nothing left, it runs at once; a
// runner closed meanwhile kills the program and runs it then.
TEST_F(ShellRunnerTest, WhatWaitsOnACancelledRunsEndRunsOnceItsLastProgramHasGone)
{
    {
        bool ran = false;
        ShellRunner().whenEnded(0, [&] { ran = true; });
        EXPECT_TRUE(ran);
    }
    for (const bool closeRunner : {false, true}) {
        SCOPED_TRACE(closeRunner ? "runner closed" : "runner kept");
        auto runner = std::make_unique<ShellRunner>();
        Outcome outcome;
        const pid_t child = startChildIgnoringTerminate(*runner, outcome);
        ASSERT_GT(child, 0);
        const qint64 shell = runner->processId();
        runner->cancel();
        waitFor(outcome);
        ASSERT_TRUE(outcome.status);
        ASSERT_TRUE(test::isProcessAlive(child)) << "the program did not outlive bash";

        bool childGoneWhenRun = false;
        bool ran = false;
        runner->whenEnded(shell, [&] {
            ran = true;
            childGoneWhenRun = !test::isProcessAlive(child);
        });
        EXPECT_FALSE(ran);
        if (closeRunner)
            runner.reset();
        else
            test::waitUntil([&] { return ran; }, ShellRunner::kKillDelayMs + 30'000);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(childGoneWhenRun);
    }
}

// A cancel that comes after the process has ended, before its end is heard
// (the event loop held until the process is a zombie), still fails the
// run: an end of 0 is reported as a terminated shell's, any other as it is.
// The output it left still comes first.
TEST_F(ShellRunnerTest, ACancelAfterTheProcessEndedBeforeItsEndWasHeardFailsTheRun)
{
    const struct {
        const char *exit;
        int status;
    } rows[] = {{"0", ShellRunner::kCancelledStatus}, {"3", 3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.exit);
        ShellRunner runner;
        Outcome outcome;
        ASSERT_TRUE(start(runner,
                          script(QStringLiteral("quick.sh"),
                                 QByteArray("echo done\nexit ") + row.exit + "\n"),
                          outcome));
        ASSERT_TRUE(test::holdUntilEnded(static_cast<pid_t>(runner.processId()), 30'000));
        runner.cancel();
        waitFor(outcome);
        ASSERT_TRUE(outcome.status);
        EXPECT_EQ(*outcome.status, row.status);
        EXPECT_EQ(outcome.lines, QStringList{QStringLiteral("done")});
    }
}

TEST_F(ShellRunnerTest, ARunnerClosedRightAfterACancelTakesTheCancelledProgramsWithIt)
{
    Outcome outcome;
    pid_t child = 0;
    {
        ShellRunner runner;
        child = startChildIgnoringTerminate(runner, outcome);
        ASSERT_GT(child, 0);
        runner.cancel();
        waitFor(outcome); // bash has gone; the child ignored the request
        ASSERT_TRUE(outcome.status);
    } // closed before its grace period is over, as when the program quits
    QDeadlineTimer gone(30'000);
    while (test::isProcessAlive(child) && !gone.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(test::isProcessAlive(child)) << "a program of the cancelled run outlived its runner";
}

TEST_F(ShellRunnerTest, AFailedLaunchEndsThroughTheExitHandlerLater)
{
    ShellRunner runner;
    Outcome failed;
    runner.run(script(QStringLiteral("x.sh"), "echo hi\n"),
               temp.path() + QStringLiteral("/no/such/folder"),
               [&](const QString &line) { failed.lines << line; },
               [&](int status, const QString &launchError) {
                   failed.status = status;
                   failed.launchError = launchError;
               });
    EXPECT_FALSE(failed.status) << "never reported inside run()";
    waitFor(failed);
    EXPECT_EQ(failed.status, ShellRunner::kLaunchFailed);
    EXPECT_FALSE(failed.launchError.isEmpty());
    EXPECT_TRUE(failed.lines.isEmpty());
    EXPECT_FALSE(runner.isRunning());

    Outcome outcome; // and the next run works
    ASSERT_TRUE(start(runner, script(QStringLiteral("ok.sh"), "echo fine\n"), outcome));
    waitFor(outcome);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.launchError.isEmpty());
}

TEST_F(ShellRunnerTest, CancelWithoutARunOnlyClearsTheFlag)
{
    ShellRunner runner;
    runner.cancel();
    EXPECT_FALSE(runner.isRunning());
}

} // namespace
} // namespace orvel
