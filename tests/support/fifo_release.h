#pragma once
// A test that hands a FIFO to a reader expects the reader to refuse it at
// once. Should the reader block on it instead, this opens the FIFO's writing
// end after a while and closes it again: the blocked open or read returns,
// and the test fails on released() instead of hanging.
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace orvel::testing {

class FifoRelease {
  public:
    explicit FifoRelease(const QString &fifo, std::chrono::milliseconds after = std::chrono::seconds(3))
        : m_path(QFile::encodeName(fifo))
    {
        m_thread = std::thread([this, after] {
            const auto deadline = std::chrono::steady_clock::now() + after;
            while (!m_stop && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Without a reader the non-blocking open fails; keep trying
            // until one comes or the test is done.
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    m_released = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~FifoRelease()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoRelease(const FifoRelease &) = delete;
    FifoRelease &operator=(const FifoRelease &) = delete;

    // True when a reader had opened the FIFO and waited on it.
    bool released() const { return m_released; }

  private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

// Runs `read` against a FIFO nobody writes: it must come back within a
// second without having waited on the FIFO. A reader that blocks is let go
// after that second, so the test fails instead of hanging; `reader` names it
// in the failure.
inline void expectNoWaitOn(const QString &fifo, const std::function<void()> &read,
                           const char *reader)
{
    const FifoRelease release(fifo, std::chrono::seconds(1));
    QElapsedTimer clock;
    clock.start();
    read();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(release.released()) << reader << " waited on the FIFO";
}

} // namespace orvel::testing
