#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

namespace orvel {

// The one clock the guide's demo tiles run on: a 16 ms timer that ticks only
// while a tile is on screen (its window exposed and the tile inside its
// scroll view's viewport), so a hidden or scrolled-away guide costs nothing.
// Every tile reads the same `now` per tick, so tiles of one period stay in
// step.
class GuideDemoClock : public QObject {
    Q_OBJECT

  public:
    static GuideDemoClock &shared();

    using NowSource = std::function<QDateTime()>;
    explicit GuideDemoClock(QObject *parent = nullptr);

    // Tests and screenshots fix the clock; none: the wall clock.
    void setNowSource(NowSource source);
    // Seconds since 2001-01-01 00:00 UTC at the last tick.
    double now() const { return m_now; }
    bool isRunning() const { return m_timer.isActive(); }

    void attach(QWidget *tile);
    void detach(QWidget *tile);
    // Something may have brought a tile on screen: start when one is.
    void wake();

    static bool isOnScreen(const QWidget *tile);

  Q_SIGNALS:
    void ticked();

  private:
    void tick();
    void readClock();

    QTimer m_timer;
    NowSource m_source;
    double m_now = 0;
    QList<QPointer<QWidget>> m_tiles;
};

} // namespace orvel
