/*
 * Runs a slice of work from a single-shot timer once the thread has been idle long enough. rearm()
 * notes the clock's time and the thread's own, then starts the timer; runDue() compares them with
 * the present and either waits again or runs the slice, which asks for another turn by returning
 * true. Works whose clocks share a LastSlice also wait for a rest after one another's slices.
 */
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
    static thread_local const std::shared_ptr<LastSlice> lastSlice = std::make_shared<LastSlice>();
    clock.lastSlice = lastSlice;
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
    // While a slice is pending only the start of the rest moves; the timer runs on, and runDue()
    // arms it again if it comes due too early.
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

bool PacedWork::restedSince(int64_t since, int64_t threadSince, int64_t now, int64_t threadTime) const
{
    // Time passed less time run is the rest: 1,000,000 ns with 300,000 run leaves 700,000, enough;
    // with 800,000 run it leaves 200,000, too little.
    return (now - since) - (threadTime - threadSince) >= kRestNs;
}

void PacedWork::runDue()
{
    m_timer.stop();
    const int64_t now = m_clock.now();
    const int64_t threadTime = m_clock.threadTime();
    const LastSlice *other = m_clock.lastSlice.get();
    if (!restedSince(m_since, m_threadSince, now, threadTime) ||
        (other && other->ran && !restedSince(other->now, other->threadTime, now, threadTime))) {
        // Busy all along, or another work's slice just ran: the slice waits
        // for the thread to rest.
        rearm();
        return;
    }
    // A last slice may end its owner, and this work with it.
    const Clock clock = m_clock;
    // A slice that ends this work must return false, as true leads to rearm() on the destroyed
    // object.
    const bool more = m_slice();
    if (clock.lastSlice)
        *clock.lastSlice = {true, clock.now(), clock.threadTime()};
    if (more)
        rearm();
}

} // namespace orvel
