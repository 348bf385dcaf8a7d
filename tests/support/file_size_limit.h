#pragma once
// A disk that fills, stood in for: while it is held, this process writes no
// file past a size (a limit that holds for root too), and SIGXFSZ is
// ignored, so a write past it fails with EFBIG instead of ending the
// program.
#include <algorithm>
#include <csignal>

#include <sys/resource.h>

namespace orvel::testing {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        m_signalIgnored = ::sigaction(SIGXFSZ, &ignore, &m_signalBefore) == 0;
        if (::getrlimit(RLIMIT_FSIZE, &m_before) != 0)
            return;
        rlimit limit = m_before;
        limit.rlim_cur = std::min(bytes, m_before.rlim_max);
        m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // Whether the limit and the signal's handling were both set.
    bool isHeld() const { return m_limited && m_signalIgnored; }

    // The limit and the signal's handling as they were, before the test
    // writes anything of its own.
    void lift()
    {
        if (m_limited)
            ::setrlimit(RLIMIT_FSIZE, &m_before);
        if (m_signalIgnored)
            ::sigaction(SIGXFSZ, &m_signalBefore, nullptr);
        m_limited = m_signalIgnored = false;
    }

  private:
    struct sigaction m_signalBefore {};
    rlimit m_before{};
    bool m_signalIgnored = false;
    bool m_limited = false;
};

} // namespace orvel::testing
