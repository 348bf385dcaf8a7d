#include "support/main_thread_meter.h"

#include "support/thread_cpu_time.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace orvel::bench {

MainThreadMeter::MainThreadMeter(std::function<bool()> busyElsewhere)
    : m_busyElsewhere(std::move(busyElsewhere))
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    // Sees every event the main thread delivers, to any object.
    QCoreApplication::instance()->installEventFilter(this);
}

MainThreadMeter::~MainThreadMeter()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool MainThreadMeter::eventFilter(QObject *watched, QEvent *event)
{
    // The meter's own wake-up is not the program's work.
    if (watched == &m_wake)
        return false;
    const bool tick = event->type() == QEvent::Timer;
    if (m_learning) {
        if (tick)
            m_ticked.insert(watched);
        else
            m_otherCame = true;
    }
    if (!(tick && m_steady.contains(watched)))
        ++m_delivered;
    return false;
}

bool MainThreadMeter::learnSteadyTimers()
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    m_steady.clear();
    m_learning = true;
    while (sinceStart.elapsed() < kCeilingMilliseconds) {
        m_ticked.clear();
        m_otherCame = false;
        QElapsedTimer window;
        window.start();
        bool waited = false;
        while (window.elapsed() < kSteadyWindowMilliseconds) {
            waited = waited || busyElsewhere();
            m_wake.start(int(std::max<qint64>(1, kSteadyWindowMilliseconds - window.elapsed())));
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        if (!m_otherCame && !waited && !busyElsewhere()) {
            m_steady = m_ticked;
            break;
        }
    }
    m_learning = false;
    m_wake.stop();
    return sinceStart.elapsed() < kCeilingMilliseconds;
}

bool MainThreadMeter::busyElsewhere() const
{
    if (m_busyElsewhere && m_busyElsewhere())
        return true;
    return QThreadPool::globalInstance()->activeThreadCount() > 0;
}

MainThreadCost MainThreadMeter::measure(const std::function<void()> &interaction)
{
    return timed(interaction, 0);
}

MainThreadCost MainThreadMeter::measureFor(const std::function<void()> &interaction, double milliseconds)
{
    return timed(interaction, std::max(0.001, milliseconds));
}

MainThreadCost MainThreadMeter::timed(const std::function<void()> &interaction, double forMilliseconds)
{
    MainThreadCost cost;
    QElapsedTimer sinceEvent;
    sinceEvent.start();
    const double start = threadCpuMs();
    interaction();
    const double own = threadCpuMs() - start;
    cost.untilIdleMs = own;
    cost.longestStretchMs = own;
    run(cost, sinceEvent, forMilliseconds);
    return cost;
}

bool MainThreadMeter::settle()
{
    MainThreadCost ignored;
    QElapsedTimer now;
    now.start();
    run(ignored, now, 0);
    return ignored.settled;
}

void MainThreadMeter::run(MainThreadCost &cost, const QElapsedTimer &sinceEvent, double forMilliseconds)
{
    QElapsedTimer quiet;
    quiet.start();
    for (bool firstTurn = true;; firstTurn = false) {
        const double elapsed = double(sinceEvent.nsecsElapsed()) / 1e6;
        double wait = 0;
        if (forMilliseconds > 0) {
            // The turn after the event always runs, however long the event
            // took: the loop serves what the event queued before it takes
            // the next input, so that work is not pushed out of every move
            // of a drag whose moves each outlast their share.
            wait = forMilliseconds - elapsed;
            if (wait <= 0 && !firstTurn)
                break;
        } else {
            const bool waiting = busyElsewhere();
            const qint64 quietFor = quiet.elapsed();
            if (!waiting && quietFor >= kQuietMilliseconds)
                break;
            if (elapsed > kCeilingMilliseconds) {
                cost.settled = false;
                break;
            }
            // Work elsewhere is looked at again as often.
            wait = double(waiting ? kQuietMilliseconds : kQuietMilliseconds - quietFor);
        }
        // Sleep in the dispatcher's poll until work comes or it is time to
        // look again.
        m_wake.start(std::max(1, int(std::ceil(wait))));
        const uint64_t deliveredBefore = m_delivered;
        const double before = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double spent = threadCpuMs() - before;
        if (m_delivered == deliveredBefore)
            continue;
        cost.untilIdleMs += spent;
        cost.longestStretchMs = std::max(cost.longestStretchMs, spent);
        ++cost.busyTurns;
        quiet.restart();
    }
    m_wake.stop();
}

} // namespace orvel::bench
