#pragma once
// Sets an environment variable for one run and removes it afterwards.
#include <QByteArray>
#include <QtGlobal>

namespace orvel::testing {

class ScopedEnv {
  public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(m_name); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

  private:
    const char *m_name;
};

} // namespace orvel::testing
