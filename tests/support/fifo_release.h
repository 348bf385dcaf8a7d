#pragma once
// A test that hands a FIFO to a reader expects the reader to refuse it at
// once. Should the reader block on it instead, this opens the FIFO's writing
// end after a while and closes it again: the blocked open or read returns,
// and the test fails on released() instead of hanging. It is armed before
// the reader is called, and keeps trying until the FIFO is there.
#include "support/delayed_retry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel::testing {

class FifoRelease {
  public:
    explicit FifoRelease(const QString &fifo, std::chrono::milliseconds after = std::chrono::seconds(3))
        : FifoRelease([path = fifo] { return path; }, after)
    {
    }
    // For a FIFO whose path is known only once it is made (the take of a run
    // not yet started): `fifo` is asked again at every try, on the release's
    // own thread, and answers an empty path while there is none.
    explicit FifoRelease(std::function<QString()> fifo,
                         std::chrono::milliseconds after = std::chrono::seconds(3))
        : m_retry(
              [this, fifo = std::move(fifo)] {
                  // Without a reader the non-blocking open fails; keep trying
                  // until one comes or the test is done. Only a FIFO is opened:
                  // before it is made, its path may hold the file it replaces.
                  const QByteArray path = QFile::encodeName(fifo());
                  struct stat status {};
                  if (!path.isEmpty() && ::stat(path.constData(), &status) == 0 &&
                      S_ISFIFO(status.st_mode)) {
                      const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                      if (fd >= 0) {
                          ::close(fd);
                          m_released = true;
                      }
                  }
                  return false;
              },
              after)
    {
    }
    FifoRelease(const FifoRelease &) = delete;
    FifoRelease &operator=(const FifoRelease &) = delete;

    // True when a reader had opened the FIFO and waited on it.
    bool released() const { return m_released; }

  private:
    // Before the retry, whose thread sets it: made before it starts, gone
    // only once it has ended.
    std::atomic<bool> m_released{false};
    DelayedRetry m_retry;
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
