/*
 * Keeps one watch pointer per thread; a Scope sets it and puts the former one back, so nested
 * scopes must end in reverse order on their own thread.
 */
#include "base/read_watch.h"

#include <algorithm>

namespace orvel {

namespace {

thread_local ReadWatch *t_watch = nullptr;

} // namespace

ReadWatch::Scope::Scope(ReadWatch &watch) : m_previous(t_watch)
{
    t_watch = &watch;
}

ReadWatch::Scope::~Scope()
{
    t_watch = m_previous;
}

void ReadWatch::checkpoint(int64_t done, int64_t total)
{
    ReadWatch *watch = t_watch;
    if (!watch)
        return;
    if (watch->stopRequested())
        throw Stopped{};
    if (total > 0)
        watch->advanceTo(done, total);
}

void ReadWatch::advanceTo(int64_t done, int64_t total)
{
    const double share =
        static_cast<double>(std::clamp<int64_t>(done, 0, total)) / static_cast<double>(total);
    // Cut down to whole ten-thousandths: 1 of 3 gives 3333, and a count past the total gives
    // 10000.
    const auto next = static_cast<int32_t>(share * 10'000.0);
    // Only the reading thread writes, so a plain compare suffices.
    if (next > m_permyriad.load(std::memory_order_relaxed))
        m_permyriad.store(next, std::memory_order_relaxed);
}

} // namespace orvel
