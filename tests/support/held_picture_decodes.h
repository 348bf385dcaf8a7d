#pragma once
// Stand-in picture decodes on every thread of the picture pool, each held
// until the test lets it go: what long decodes of hostile pictures do to the
// pool, without a picture and without a clock.
#include "app/picture_decode_pool.h"

#include <QSemaphore>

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

} // namespace orvel::testing
