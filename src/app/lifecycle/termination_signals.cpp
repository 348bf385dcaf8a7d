#include "app/lifecycle/termination_signals.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <time.h>
#include <unistd.h>

namespace orvel {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kSignalCount = int(std::size(kSignals));

// Shared with the handler, which may run on any thread: lock-free atomics,
// clock_gettime() and write() are all it touches.
std::atomic<int> g_writeEnd{-1};
// When the first request came, in milliseconds of the monotonic clock plus
// one; 0 while none came.
std::atomic<int64_t> g_firstRequestAt{0};
std::atomic<int64_t> g_graceMs{0};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<int64_t>::is_always_lock_free);

int64_t monotonicMilliseconds()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The instance kept through the teardown: never destroyed, not even with
// the program's statics, and reachable to the end, so a leak check does not
// count it.
TerminationSignals *g_keptThroughTeardown = nullptr;

int g_readEnd = -1;
bool g_instance = false;
struct sigaction g_previous[kSignalCount];
bool g_handled[kSignalCount] = {};

extern "C" void onTerminationSignal(int signal)
{
    const int savedErrno = errno;
    const int64_t now = monotonicMilliseconds() + 1;
    int64_t none = 0;
    if (g_firstRequestAt.compare_exchange_strong(none, now)) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(g_writeEnd.load(), &byte, 1);
    } else if (now - g_firstRequestAt.load() >= g_graceMs.load()) {
        // The quit the first request began has not ended the program in its
        // time. The signal is blocked while this handler runs, so the raised
        // one lands, with its default action, as soon as the handler returns.
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        ::sigaction(signal, &standard, nullptr);
        ::raise(signal);
    }
    // Otherwise it asks for the stop already under way.
    errno = savedErrno;
}

} // namespace

const char *TerminationSignals::signalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return "signal";
    }
}

TerminationSignals::TerminationSignals(Quit quit, QObject *parent)
    : TerminationSignals(std::move(quit), kQuitGrace, parent)
{
}

TerminationSignals::TerminationSignals(Quit quit, std::chrono::milliseconds grace, QObject *parent)
    : QObject(parent), m_quit(std::move(quit))
{
    if (g_instance) {
        qWarning("[TerminationSignals] ⚠ already installed");
        return;
    }
    // The pipe stays for the life of the process: a handler still running on
    // another thread as the actions are given back may write into it, and
    // must never meet a closed or reused descriptor.
    if (g_readEnd < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("[TerminationSignals] ⚠ no pipe for the termination signals: %s",
                     std::strerror(errno));
            return;
        }
        g_readEnd = ends[0];
        g_writeEnd.store(ends[1]);
    }
    g_instance = true;
    drain();
    g_graceMs.store(grace.count());
    g_firstRequestAt.store(0);
    m_notifier = std::make_unique<QSocketNotifier>(g_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readRequests);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    // One handler at a time per thread for all three, and no system call
    // of the program fails with EINTR because of them.
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    m_installed = true;
    for (int i = 0; i < kSignalCount; ++i) {
        if (::sigaction(kSignals[i], nullptr, &g_previous[i]) != 0) {
            m_installed = false;
            continue;
        }
        if (!(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN)
            continue;
        g_handled[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
        m_installed = m_installed && g_handled[i];
    }
    if (!m_installed)
        qWarning("[TerminationSignals] ⚠ a termination signal keeps its earlier action");
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_handled[i])
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
        g_handled[i] = false;
    }
    m_notifier.reset();
    g_instance = false;
}

void TerminationSignals::keepThroughTeardown(std::unique_ptr<TerminationSignals> termination)
{
    if (!termination)
        return;
    // Without an event loop nobody reads the pipe; the handler writes into
    // it once at most, for the first request.
    termination->m_notifier.reset();
    termination->m_quit = nullptr;
    termination->m_quitCalled = true;
    g_keptThroughTeardown = termination.release();
}

int TerminationSignals::drain()
{
    unsigned char bytes[16];
    int signal = 0;
    ssize_t count = 0;
    while ((count = ::read(g_readEnd, bytes, sizeof bytes)) > 0)
        signal = bytes[count - 1];
    return signal;
}

void TerminationSignals::readRequests()
{
    const int signal = drain();
    if (signal == 0 || m_quitCalled)
        return;
    m_quitCalled = true;
    qInfo("[TerminationSignals] %s: quitting", signalName(signal));
    if (m_quit)
        m_quit(signal);
}

} // namespace orvel
