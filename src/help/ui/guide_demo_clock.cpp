/*
 * Drives the demo tiles: each tick with a tile on screen stores one time, requests repaints of the
 * tiles in view and emits ticked(). The timer stops itself when no tile is on screen, and attach()
 * or wake() must be called to start it again.
 */
#include "help/ui/guide_demo_clock.h"

#include "help/guide_demo_frames.h"

#include <QWidget>
#include <QWindow>

namespace orvel {

// Not deleted, so a tile destroyed late in shutdown can still detach.
GuideDemoClock &GuideDemoClock::shared()
{
    static auto *clock = new GuideDemoClock;
    return *clock;
}

GuideDemoClock::GuideDemoClock(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &GuideDemoClock::tick);
    readClock();
}

// Reads and signals at once, so a fixed time takes effect even while the timer is stopped.
void GuideDemoClock::setNowSource(NowSource source)
{
    m_source = std::move(source);
    readClock();
    Q_EMIT ticked();
}

void GuideDemoClock::readClock()
{
    m_now = GuideDemoFrames::referenceSeconds(m_source ? m_source()
                                                       : QDateTime::currentDateTimeUtc());
}

void GuideDemoClock::attach(QWidget *tile)
{
    if (!m_tiles.contains(tile))
        m_tiles.append(tile);
    wake();
}

void GuideDemoClock::detach(QWidget *tile)
{
    m_tiles.removeAll(tile);
    m_tiles.removeAll(nullptr);
}

bool GuideDemoClock::isOnScreen(const QWidget *tile)
{
    if (!tile || !tile->isVisible())
        return false;
    const QWidget *window = tile->window();
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle || !handle->isExposed())
        return false;
    // Empty when the tile is scrolled out of its viewport, though isVisible() still holds.
    return !tile->visibleRegion().isEmpty();
}

void GuideDemoClock::wake()
{
    if (m_timer.isActive())
        return;
    for (const QPointer<QWidget> &tile : m_tiles)
        if (isOnScreen(tile)) {
            // Replaces the time left from before the stop, so the first repaint isn't stale.
            readClock();
            m_timer.start();
            return;
        }
}

void GuideDemoClock::tick()
{
    m_tiles.removeAll(nullptr);
    bool any = false;
    for (const QPointer<QWidget> &tile : m_tiles)
        any = any || isOnScreen(tile);
    if (!any) {
        m_timer.stop();
        return;
    }
    readClock();
    for (const QPointer<QWidget> &tile : m_tiles)
        if (isOnScreen(tile))
            tile->update();
    Q_EMIT ticked();
}

} // namespace orvel
