#pragma once
// Stand-in picture decodes on every thread of the picture pool, each held
// until the test lets it go: what long decodes of hostile pictures do to the
// pool, without a picture and without a clock; and the note of the end's
// log line saying it waits for them.
#include "app/picture_decode_pool.h"

#include <QDeadlineTimer>
#include <QMessageLogContext>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <memory>

namespace orvel::testing {

class HeldPictureDecodes {
  public:
    HeldPictureDecodes() : m_count(PictureDecodePool::shared().maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            PictureDecodePool::run(
                nullptr,
                [state = m_state] {
                    state->started.release();
                    state->letGo.acquire();
                    ++state->ended;
                    return 0;
                },
                [](int) {});
        }
    }
    ~HeldPictureDecodes()
    {
        release();
        PictureDecodePool::shared().waitForDone();
    }
    HeldPictureDecodes(const HeldPictureDecodes &) = delete;
    HeldPictureDecodes &operator=(const HeldPictureDecodes &) = delete;

    // True once a held decode runs on every picture thread; false when they
    // did not all start within the ceiling.
    bool allHeld(int ceilingMs = 30'000)
    {
        if (!m_allHeld)
            m_allHeld = m_state->started.tryAcquire(m_count, ceilingMs);
        return m_allHeld;
    }

    // Lets every held decode end. From any thread; once is enough.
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
    const int m_count;
    const std::shared_ptr<State> m_state = std::make_shared<State>();
    bool m_allHeld = false;
};

// The program's end says in its log that it waits for the decodes under
// way; this notes the line while it lives, passing every message on to the
// handler that was there.
class PictureWaitLog {
  public:
    PictureWaitLog()
    {
        seen() = false;
        previous() = qInstallMessageHandler(&PictureWaitLog::note);
    }
    ~PictureWaitLog() { qInstallMessageHandler(previous()); }
    PictureWaitLog(const PictureWaitLog &) = delete;
    PictureWaitLog &operator=(const PictureWaitLog &) = delete;

    // True once the line is logged; false when it was not within the ceiling.
    // From any thread.
    static bool seenWithin(int ceilingMs)
    {
        const QDeadlineTimer ceiling(ceilingMs);
        while (!seen() && !ceiling.hasExpired())
            QThread::msleep(5);
        return seen();
    }

  private:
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
        if (message.contains(QStringLiteral("waiting for the picture decodes under way")))
            seen() = true;
        if (previous())
            previous()(type, context, message);
    }
};

} // namespace orvel::testing
