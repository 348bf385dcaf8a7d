/*
 * Takes each edited song through a resting timer, a pool worker and the main thread's event queue
 * until its finished score lands in m_latest. A play that cannot wait builds its score at once and
 * stores it in the same place. Serial numbers taken as builds begin decide which result stays when
 * the two overlap.
 */
#include "audio/playback_score_keeper.h"

#include "base/signal_stack.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace orvel {

PlaybackScoreKeeper::PlaybackScoreKeeper(QObject *parent) : QObject(parent)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMilliseconds);
    connect(&m_rest, &QTimer::timeout, this, [this] {
        // A build under way starts the next one when it lands.
        if (!m_building)
            startBuild();
    });
}

void PlaybackScoreKeeper::prepare(const MusicDocument &song)
{
    if (m_latest && m_latest->isOf(song)) {
        m_waiting.reset();
        m_rest.stop();
        return;
    }
    m_waiting = song;
    // Starting a running timer begins its wait anew, so each edit pushes the build back by the
    // full 150 ms.
    m_rest.start();
}

std::shared_ptr<const PlaybackScore> PlaybackScoreKeeper::scoreOf(const MusicDocument &song)
{
    for (const std::shared_ptr<const PlaybackScore> &kept : {m_latest, m_playing}) {
        if (kept && kept->isOf(song)) {
            m_playing = kept;
            return kept;
        }
    }
    auto built = std::make_shared<const PlaybackScore>(PlaybackScore::build(song, m_latest.get()));
    m_latest = built;
    // A worker that began as number 4 lands after this build took 5, and landBuild() then drops it
    // because 4 > 5 fails.
    m_latestSerial = ++m_serial;
    m_playing = built;
    if (m_waiting && built->isOf(*m_waiting)) {
        m_waiting.reset();
        m_rest.stop();
    }
    return built;
}

void PlaybackScoreKeeper::startBuild()
{
    if (!m_waiting)
        return;
    MusicDocument song = std::move(*m_waiting);
    m_waiting.reset();
    if (m_latest && m_latest->isOf(song))
        return;
    if (!QCoreApplication::instance())
        return; // the play key builds it then
    m_building = true;
    const QPointer<PlaybackScoreKeeper> self(this);
    const uint64_t serial = ++m_serial;
    QThreadPool::globalInstance()->start([self, serial, song = std::move(song), reuse = m_latest] {
        SignalStack::ensureForThisThread();
        auto built = std::make_shared<const PlaybackScore>(PlaybackScore::build(song, reuse.get()));
        QObject *mainThread = QCoreApplication::instance();
        if (!mainThread)
            return;
        // Posted to the application object, since the keeper may be destroyed while the worker
        // runs; `self` is tested only on the main thread.
        QMetaObject::invokeMethod(
            mainThread,
            [self, serial, built = std::move(built)]() mutable {
                if (self)
                    self->landBuild(std::move(built), serial);
            },
            Qt::QueuedConnection);
    });
}

void PlaybackScoreKeeper::landBuild(std::shared_ptr<const PlaybackScore> built, uint64_t serial)
{
    m_building = false;
    // A play meanwhile may have built a later song's score on the spot.
    if (serial > m_latestSerial) {
        m_latest = std::move(built);
        m_latestSerial = serial;
    }
    // With the timer still active, its timeout starts the next build instead.
    if (m_waiting && !m_rest.isActive())
        startBuild();
}

} // namespace orvel
