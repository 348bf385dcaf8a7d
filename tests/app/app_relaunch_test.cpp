// A restart's new instance waits for the old one to end before it takes the
// single-instance and AI sockets, and not a moment longer than it must.
#include "app/app_relaunch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace orvel {
namespace {

// A stand-in for the old instance: a child that ends after `milliseconds`,
// reaped by a thread of its own the moment it ends, so its id is gone then.
class EndingProcess {
  public:
    explicit EndingProcess(int milliseconds)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            ::usleep(useconds_t(milliseconds) * 1000);
            ::_exit(0);
        }
        m_reaper = std::thread([pid = m_pid] {
            int status = 0;
            ::waitpid(pid, &status, 0);
        });
    }
    ~EndingProcess() { m_reaper.join(); }
    pid_t pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    std::thread m_reaper;
};

qint64 waitedMilliseconds(const QByteArray &variable)
{
    qputenv(AppRelaunch::kWaitVariable, variable);
    QElapsedTimer clock;
    clock.start();
    AppRelaunch::waitForPreviousInstance();
    return clock.elapsed();
}

TEST(AppRelaunchTest, TheNewInstanceWaitsUntilTheOldOneHasEnded)
{
    // Timed from before the old instance starts, which then lives at least
    // its 700 ms however the machine schedules the two.
    QElapsedTimer clock;
    clock.start();
    EndingProcess old(700);
    ASSERT_GT(old.pid(), 0);
    qputenv(AppRelaunch::kWaitVariable, QByteArray::number(old.pid()));
    AppRelaunch::waitForPreviousInstance();
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, 500) << "the old instance was still running";
    EXPECT_LT(waited, AppRelaunch::kWaitMilliseconds / 2) << "the wait went on after it ended";
    EXPECT_FALSE(qEnvironmentVariableIsSet(AppRelaunch::kWaitVariable))
        << "nothing started later may inherit the wait";
}

TEST(AppRelaunchTest, NothingToWaitForReturnsAtOnce)
{
    pid_t gone = 0;
    {
        EndingProcess ended(0);
        gone = ended.pid();
    }
    const QByteArray own = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray cases[] = {"", "not a number", "0", "1", "-7", own, QByteArray::number(gone)};
    for (const QByteArray &variable : cases) {
        SCOPED_TRACE(variable.constData());
        // Far less than the whole wait a live instance would get.
        EXPECT_LT(waitedMilliseconds(variable), AppRelaunch::kWaitMilliseconds / 2);
        EXPECT_FALSE(qEnvironmentVariableIsSet(AppRelaunch::kWaitVariable));
    }
}

} // namespace
} // namespace orvel
