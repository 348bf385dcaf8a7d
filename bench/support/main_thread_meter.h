#pragma once

// What one interaction costs the window's thread, deferred work included,
// as a user lives it: how long the main thread works for it until its event
// loop is idle again, and the longest turn of that loop in which no input
// could be served.
//
// A turn is one pass of the event dispatcher (QCoreApplication::
// processEvents): it polls for input once and then delivers what is ready
// (window-system events, every posted event, the timers that are due) back
// to back. Input that arrives during a turn waits for its end, so a turn is
// the stretch a user feels; timing each top-level delivery instead (an
// override of notify at depth 0) would call a run of posted events that
// never lets input in many short stretches. The interaction itself (the
// events a benchmark sends from outside the loop) counts as a turn of its
// own, as the window system's delivery of it would be. A nested event loop
// inside a turn (a modal dialog) would make that turn look long; none of
// the interactions measured opens one.
//
// Times are the main thread's own CPU time (CLOCK_THREAD_CPUTIME_ID), not
// wall time: a shared machine that takes the core away for a while does not
// lengthen them, and the time the loop sleeps waiting for work is not
// counted. Nor is what Qt's raster engine hands to its pool threads while
// the main thread waits (the larger fills), which in these windows comes to
// about a tenth of the main thread's own time.
//
// Idle means: nothing was delivered for kQuietMilliseconds, and no work the
// loop waits for runs elsewhere (a score check in the background, a task on
// Qt's global pool), whose result would come back to the main thread. The
// timers that tick while the program rests (the mixer's meters poll the
// players 30 times a second while the mixer is shown) are learnt once by
// learnSteadyTimers(): a turn that only runs those is not the
// interaction's, though what such a tick sets off (meters that fall after
// a preview note, and their repaints) is.

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace orvel::bench {

struct MainThreadCost {
    // Main-thread CPU time from the interaction until idle, in ms.
    double untilIdleMs = 0;
    // The longest turn, the interaction's own included, in ms.
    double longestStretchMs = 0;
    // Turns that delivered anything after the interaction.
    int busyTurns = 0;
    // False when the loop was still busy at the ceiling.
    bool settled = true;
};

class MainThreadMeter : public QObject {
  public:
    // Longer than any gap between a piece of deferred work and the next
    // (a zero-time timer, a queued call, a batch in the next turn) and
    // shorter than the delays the editor waits on purpose.
    static constexpr int kQuietMilliseconds = 60;
    // A loop busier than this after one interaction is reported unsettled.
    static constexpr int kCeilingMilliseconds = 30'000;

    // `busyElsewhere` answers whether work the loop waits for still runs
    // on another thread; none: only Qt's global pool is looked at.
    explicit MainThreadMeter(std::function<bool()> busyElsewhere = {});
    ~MainThreadMeter() override;

    // Runs `interaction` and the loop until idle, timing both.
    MainThreadCost measure(const std::function<void()> &interaction);
    // Runs `interaction` and then the loop until `milliseconds` have passed
    // since it began, whatever the loop delivers, timing both: for what
    // never rests (the frames of a playback), and for one event of a stream
    // that comes at a steady pace (the moves of a drag).
    MainThreadCost measureFor(const std::function<void()> &interaction, double milliseconds);
    // Runs the loop until idle, untimed; false at the ceiling.
    bool settle();
    // Watches the resting program until a stretch of kSteadyWindowMilliseconds
    // passes in which only timers tick, and takes those timers for the
    // program's steady ones; false when none such came before the ceiling.
    bool learnSteadyTimers();
    static constexpr int kSteadyWindowMilliseconds = 1500;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    MainThreadCost timed(const std::function<void()> &interaction, double forMilliseconds);
    // Runs the loop until idle, or until `forMilliseconds` have passed since
    // the event when that is not 0.
    void run(MainThreadCost &cost, const QElapsedTimer &sinceEvent, double forMilliseconds);
    bool busyElsewhere() const;

    std::function<bool()> m_busyElsewhere;
    QTimer m_wake;
    // Deliveries that are work: all but the meter's wake-up and the steady
    // timers' ticks.
    uint64_t m_delivered = 0;
    QSet<const QObject *> m_steady;
    // While learning: the timers that ticked and whether anything else came.
    bool m_learning = false;
    QSet<const QObject *> m_ticked;
    bool m_otherCame = false;
};

} // namespace orvel::bench
