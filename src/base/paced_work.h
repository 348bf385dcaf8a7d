#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

namespace orvel {

// Long work on the window's thread done a slice at a time, each slice only
// after the thread has rested in its event loop since the slice before: a
// timer that comes due while other work runs (the drawing that follows a
// slice, say) would otherwise start the next slice at once, and the slices
// would join that work into one long busy stretch in which no input is
// served. Whether the thread rested is told by its clock against the time
// the thread itself ran. Works paced on one thread take turns too: a slice
// waits for a rest after the last slice of any of them, so that two slices
// coming due at once (the issue rows' and the note inspector's, after an
// edit) are not one stretch either.
class PacedWork : public QObject
{
    Q_OBJECT

public:
    // When the last slice of the works sharing it ended, on the clock.
    struct LastSlice
    {
        bool ran = false;
        int64_t now = 0;
        int64_t threadTime = 0;
    };
    // Nanoseconds: the time on a steady clock, and the time the calling
    // thread has run. Works whose clocks share `lastSlice` take turns; the
    // system clock shares one per thread.
    struct Clock
    {
        std::function<int64_t()> now;
        std::function<int64_t()> threadTime;
        std::shared_ptr<LastSlice> lastSlice = {};
        static Clock system();
    };
    // Does one slice; whether work is left for another.
    using Slice = std::function<bool()>;

    static constexpr int kPauseMs = 1;
    // How long the thread must have rested for the next slice to run.
    static constexpr int64_t kRestNs = 500'000;

    explicit PacedWork(Slice slice, QObject *parent = nullptr);
    PacedWork(Slice slice, Clock clock, QObject *parent = nullptr);

    // Asks for the slices to run, from after the next rest on: new work
    // comes with other work that runs on, so a rest taken before it counts
    // for nothing.
    void start();
    void stop();
    bool isPending() const { return m_timer.isActive(); }
    // Runs the next slice if the thread has rested since the last, else
    // waits for the next pause: what the pause's end does.
    void runDue();

private:
    void rearm();
    bool restedSince(int64_t since, int64_t threadSince, int64_t now, int64_t threadTime) const;

    Slice m_slice;
    Clock m_clock;
    QTimer m_timer;
    int64_t m_since = 0;
    int64_t m_threadSince = 0;
};

} // namespace orvel
