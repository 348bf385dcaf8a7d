/*
 * Advises the kernel to back a large buffer with huge pages; elsewhere it does nothing.
 */
#include "base/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orvel {

void HugePages::prefer(void *data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    if (bytes < 4 * hugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down, so no memory outside the buffer is advised: 1 MiB to
    // 11 MiB gives 2 to 10.
    const std::uintptr_t from = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t to = (start + bytes) & ~(hugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace orvel
