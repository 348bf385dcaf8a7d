#pragma once
// Stand-in tasks on a thread pool, each held until the test lets it go:
// what long work does to a pool and to the program's end, without the work
// and without a clock; and the note of the end's log line saying it waits
// for them.
#include "app/background_task.h"

#include <QDeadlineTimer>
#include <QMessageLogContext>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <atomic>
#include <memory>

namespace orvel::testing {

class HeldTasks {
  public:
    HeldTasks(QThreadPool &pool, int count) : m_pool(pool), m_count(count)
    {
        for (int i = 0; i < m_count; ++i) {
            runInBackground(
                m_pool, nullptr,
                [state = m_state] {
                    state->started.release();
                    state->letGo.acquire();
                    ++state->ended;
                    return 0;
                },
                [](int) {});
        }
    }
    ~HeldTasks()
    {
        release();
        m_pool.waitForDone();
    }
    HeldTasks(const HeldTasks &) = delete;
    HeldTasks &operator=(const HeldTasks &) = delete;

    // True once every held task runs; false when they did not all start
    // within the ceiling.
    bool allHeld(int ceilingMs = 30'000)
    {
        if (!m_allHeld)
            m_allHeld = m_state->started.tryAcquire(m_count, ceilingMs);
        return m_allHeld;
    }

    // Lets every held task end. From any thread; once is enough.
    void release()
    {
        if (!m_state->released.exchange(true))
            m_state->letGo.release(m_count);
    }

    int count() const { return m_count; }
    int ended() const { return m_state->ended.load(); }

  private:
    struct State {
        QSemaphore started;
        QSemaphore letGo;
        std::atomic<bool> released{false};
        std::atomic<int> ended{0};
    };
    QThreadPool &m_pool;
    const int m_count;
    const std::shared_ptr<State> m_state = std::make_shared<State>();
    bool m_allHeld = false;
};

// Notes, while it lives, whether a log line holding `fragment` was logged,
// passing every message on to the handler that was there. One at a time.
class LogLineNote {
  public:
    explicit LogLineNote(const QString &fragment)
    {
        wanted() = fragment;
        seen() = false;
        previous() = qInstallMessageHandler(&LogLineNote::note);
    }
    ~LogLineNote() { qInstallMessageHandler(previous()); }
    LogLineNote(const LogLineNote &) = delete;
    LogLineNote &operator=(const LogLineNote &) = delete;

    // True once the line is logged; false when it was not within the
    // ceiling, or `giveUp` came true first. From any thread.
    template <typename GiveUp> static bool seenWithin(int ceilingMs, GiveUp giveUp)
    {
        const QDeadlineTimer ceiling(ceilingMs);
        while (!seen() && !giveUp() && !ceiling.hasExpired())
            QThread::msleep(5);
        return seen();
    }
    static bool seenWithin(int ceilingMs)
    {
        return seenWithin(ceilingMs, [] { return false; });
    }

  private:
    static QString &wanted()
    {
        static QString fragment;
        return fragment;
    }
    static std::atomic<bool> &seen()
    {
        static std::atomic<bool> logged{false};
        return logged;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void note(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.contains(wanted()))
            seen() = true;
        if (previous())
            previous()(type, context, message);
    }
};

} // namespace orvel::testing
