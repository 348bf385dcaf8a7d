#pragma once
// A test that hands the code something it must not wait on arms one of
// these before the call: should the code wait after all, the attempt, made
// once `after` has passed and every 10 ms from then on, ends the wait, and
// the test fails instead of hanging. Free of Qt, so that the bridge's tests,
// which link no Qt, use it as well.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace orvel::testing {

class DelayedRetry {
  public:
    // `attempt` runs on the retry's own thread until the retry is stopped,
    // or until it answers true: it has done what it was there for.
    explicit DelayedRetry(std::function<bool()> attempt, std::chrono::milliseconds after)
        : m_thread([this, attempt = std::move(attempt), after] {
              const auto deadline = std::chrono::steady_clock::now() + after;
              while (!m_stop && std::chrono::steady_clock::now() < deadline)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              while (!m_stop && !attempt())
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
          })
    {
    }
    ~DelayedRetry() { stop(); }
    DelayedRetry(const DelayedRetry &) = delete;
    DelayedRetry &operator=(const DelayedRetry &) = delete;

    // Ends the tries and waits for the one under way.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

  private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace orvel::testing
