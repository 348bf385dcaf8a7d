#include "app/lifecycle/program_end.h"

#include "app/background_task.h"
#include "app/single_instance.h"
#include "app/lifecycle/termination_signals.h"
#include "support/held_picture_decodes.h"
#include "support/held_tasks.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace orvel {
namespace {

SingleInstance::Claim startAt(const QString &socket)
{
    return SingleInstance(socket).claim({}, std::nullopt, 300);
}

// Ends the process with 2 when the program under test could not be set up.
void requireSetUp(bool setUp)
{
    if (setUp)
        return;
    std::fputs("the program could not be set up\n", stderr);
    std::_Exit(2);
}

// From a thread of its own, once the end says it waits: a second start,
// which must be turned away, and a SIGTERM, which must not end the process.
// Then the work the end waits for is let go. The faults found come back.
std::future<QStringList> meetTheWait(const QString &socket, std::function<bool()> saidItWaits,
                                     QString notSaid, std::function<void()> release)
{
    return std::async(std::launch::async, [=] {
        QStringList found;
        if (!saidItWaits()) {
            found << notSaid;
        } else {
            if (startAt(socket) != SingleInstance::Claim::busy)
                found << QStringLiteral("a start while the end waits was not turned away");
            ::raise(SIGTERM);
        }
        release();
        return found;
    });
}

// Ends a death test's process: with 0 when no fault was found, else with 1
// and the faults.
[[noreturn]] void endProcess(QTemporaryDir &home, const QStringList &faults)
{
    for (const QString &fault : faults)
        std::fprintf(stderr, "%s\n", qPrintable(fault));
    home.remove();
    std::_Exit(faults.isEmpty() ? 0 : 1);
}

// The end of a program that holds its socket while a picture decodes, a
// second start and a signal meeting it during the wait. Ends the process:
// with 0 when all went as it should, else with 1 and what did not.
[[noreturn]] void endWhileAPictureDecodes()
{
    QTemporaryDir home;
    const QString socket = home.filePath(QStringLiteral("run/instance.sock"));
    QStringList faults;
    auto instance = std::make_unique<SingleInstance>(socket);
    testing::HeldPictureDecodes held;
    auto termination = std::make_unique<TerminationSignals>([](int) {}, std::chrono::minutes(1));
    requireSetUp(instance->listen() && held.allHeld() && termination->isInstalled());

    std::optional<testing::PictureWaitLog> log(std::in_place);
    std::future<QStringList> meanwhile = meetTheWait(
        socket, [] { return testing::PictureWaitLog::seenWithin(30'000); },
        QStringLiteral("the end did not wait for the pictures"), [&held] { held.release(); });
    bool tornDown = false;
    endProgram(std::move(termination), std::move(instance), [&] {
        tornDown = true;
        if (held.ended() != held.count())
            faults << QStringLiteral("the program's objects went before the decodes ended");
        if (startAt(socket) != SingleInstance::Claim::busy)
            faults << QStringLiteral("a start while the program's objects go was not turned away");
    });
    if (!tornDown)
        faults << QStringLiteral("the program's objects were never torn down");
    if (held.ended() != held.count())
        faults << QStringLiteral("the end did not wait for the decodes under way");
    faults << meanwhile.get();
    log.reset();
    // What follows the end in the program is still the quit.
    ::raise(SIGHUP);
    if (startAt(socket) != SingleInstance::Claim::listening)
        faults << QStringLiteral("a start after the end did not run");

    endProcess(home, faults);
}

// After its event loop the program keeps the termination signals' grace,
// waits for the pictures under way while it still holds its single-instance
// socket, lets its objects go, and only then gives the socket up: a start
// during the wait or the teardown ends as beside a program that does not
// answer, a signal then or later within the grace does not end the
// program, and a start after the end runs. In a process of its own, as the
// handlers stay installed to its end.
TEST(ProgramEndDeathTest, TheSocketIsHeldThroughTheWaitAndSignalsBelongToTheQuit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endWhileAPictureDecodes(), ::testing::ExitedWithCode(0), "");
}

// The end of a program whose background task on Qt's global pool runs on
// past the objects that started it, another task queued behind it on the
// pool's one thread, and a second start and a signal meeting the end while
// the task runs. Ends the process: with 0 when all went as it should, else
// with 1 and what did not.
[[noreturn]] void endWhileABackgroundTaskRuns()
{
    QTemporaryDir home;
    const QString socket = home.filePath(QStringLiteral("run/instance.sock"));
    QStringList faults;
    auto instance = std::make_unique<SingleInstance>(socket);
    QThreadPool &pool = *QThreadPool::globalInstance();
    pool.setMaxThreadCount(1);
    testing::HeldTasks held(pool, 1);
    std::atomic<bool> queuedRan{false};
    runInBackground(
        nullptr,
        [&queuedRan] {
            queuedRan = true;
            return 0;
        },
        [](int) {});
    auto termination = std::make_unique<TerminationSignals>([](int) {}, std::chrono::minutes(1));
    requireSetUp(instance->listen() && held.allHeld() && termination->isInstalled());

    std::optional<testing::LogLineNote> log(
        std::in_place, QStringLiteral("waiting for the background tasks under way (1)"));
    std::atomic<bool> endReturned{false};
    std::future<QStringList> meanwhile = meetTheWait(
        socket,
        [&endReturned] {
            return testing::LogLineNote::seenWithin(30'000, [&] { return endReturned.load(); });
        },
        QStringLiteral("the end did not say it waits for the background task"),
        [&held] { held.release(); });
    endProgram(std::move(termination), std::move(instance), {});
    endReturned = true;
    if (held.ended() != held.count())
        faults << QStringLiteral("the socket was given up while the background task ran");
    faults << meanwhile.get();
    log.reset();
    pool.waitForDone();
    if (queuedRan)
        faults << QStringLiteral("a task not yet begun ran after the end");
    if (startAt(socket) != SingleInstance::Claim::listening)
        faults << QStringLiteral("a start after the end did not run");

    endProcess(home, faults);
}

// Work on Qt's global pool outlives the objects that started it, and may
// write into the home (a NEUTRINO copy, a mix): after the program's objects
// have gone, the end drops the tasks not yet begun and waits, within the
// signals' grace, for those under way while it still holds its
// single-instance socket, so a start meanwhile is turned away and the socket
// goes only after the task ends.
TEST(ProgramEndDeathTest, TheSocketIsHeldUntilTheBackgroundTasksUnderWayEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endWhileABackgroundTaskRuns(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace orvel
