#pragma once
// Waiting for runs of the stand-in NEUTRINO, and switching its behaviour
// through the environment for one run.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace orvel::test {

// Processes events until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

// Sets an environment variable for one run and removes it afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(m_name); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

  private:
    const char *m_name;
};

} // namespace orvel::test
