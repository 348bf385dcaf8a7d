#pragma once
// A test that leaves in a lock's place what no writer can take without
// waiting (a folder, a FIFO, a lock of another host) expects the write to go
// on at once. Should the writer wait instead, this takes the thing away
// after a while: the wait ends, and the test fails on needed() instead of
// hanging. It is armed before the write.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace orvel::testing {

class LockReleaser {
  public:
    // `release` is tried every 10 ms once `after` has passed, on the
    // releaser's own thread, until it says it took the thing away.
    explicit LockReleaser(std::function<bool()> release,
                          std::chrono::milliseconds after = std::chrono::seconds(3))
        : m_thread([this, release = std::move(release), after] {
              const auto deadline = std::chrono::steady_clock::now() + after;
              while (!m_stop && std::chrono::steady_clock::now() < deadline)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              while (!m_stop && !m_needed) {
                  m_needed = release();
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~LockReleaser() { stop(); }
    LockReleaser(const LockReleaser &) = delete;
    LockReleaser &operator=(const LockReleaser &) = delete;

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // True when the writer waited and the thing had to be taken away.
    bool needed() const { return m_needed; }

  private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_needed{false};
    std::thread m_thread;
};

// Lets go of a reader blocked in its open of the FIFO at `path`: the open
// for writing succeeds only while such a reader waits, and the name goes
// before the writer closes, so the reader's next try finds the name free.
// False while no reader waits.
inline bool releaseFifoReader(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::unlink(name.constData());
    ::close(fd);
    return true;
}

} // namespace orvel::testing
