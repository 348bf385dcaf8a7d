#pragma once
// A test that leaves in a lock's place what no writer can take without
// waiting (a folder, a FIFO, a lock of another host) expects the write to go
// on at once. Should the writer wait instead, this takes the thing away
// after a while: the wait ends, and the test fails on needed() instead of
// hanging. It is armed before the write.
#include "support/delayed_retry.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace orvel::testing {

class LockReleaser {
  public:
    // `release` is tried every 10 ms once `after` has passed, on the
    // releaser's own thread, until it says it took the thing away.
    explicit LockReleaser(std::function<bool()> release,
                          std::chrono::milliseconds after = std::chrono::seconds(3))
        : m_retry(
              [this, release = std::move(release)] {
                  m_needed = release();
                  return m_needed.load();
              },
              after)
    {
    }
    LockReleaser(const LockReleaser &) = delete;
    LockReleaser &operator=(const LockReleaser &) = delete;

    void stop() { m_retry.stop(); }
    // True when the writer waited and the thing had to be taken away.
    bool needed() const { return m_needed; }

  private:
    // Before the retry, whose thread sets it: made before it starts, gone
    // only once it has ended.
    std::atomic<bool> m_needed{false};
    DelayedRetry m_retry;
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
