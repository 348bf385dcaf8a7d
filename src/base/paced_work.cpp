#include "base/paced_work.h"

#include <QElapsedTimer>

#include <ctime>
#include <unistd.h>

namespace orvel {

PacedWork::Clock PacedWork::Clock::system()
{
    Clock clock;
    clock.now = [] {
        static QElapsedTimer start = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return start.nsecsElapsed();
    };
    clock.threadTime = [] {
#if defined(_POSIX_THREAD_CPUTIME) && _POSIX_THREAD_CPUTIME >= 0
        timespec t{};
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
            return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
#endif
        // Without the thread's own time, every pause counts as a rest.
        return int64_t(0);
    };
    return clock;
}

PacedWork::PacedWork(Slice slice, QObject *parent) : PacedWork(std::move(slice), Clock::system(), parent) {}

PacedWork::PacedWork(Slice slice, Clock clock, QObject *parent)
    : QObject(parent), m_slice(std::move(slice)), m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kPauseMs);
    connect(&m_timer, &QTimer::timeout, this, &PacedWork::runDue);
}

void PacedWork::start()
{
    if (!m_timer.isActive()) {
        rearm();
        return;
    }
    m_since = m_clock.now();
    m_threadSince = m_clock.threadTime();
}

void PacedWork::stop()
{
    m_timer.stop();
}

void PacedWork::rearm()
{
    m_since = m_clock.now();
    m_threadSince = m_clock.threadTime();
    m_timer.start();
}

void PacedWork::runDue()
{
    m_timer.stop();
    const int64_t passed = m_clock.now() - m_since;
    const int64_t ran = m_clock.threadTime() - m_threadSince;
    if (passed - ran < kRestNs) {
        // Busy all along: the slice waits for the thread to rest.
        rearm();
        return;
    }
    if (m_slice())
        rearm();
}

} // namespace orvel
