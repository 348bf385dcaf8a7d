#include "support/memory_meter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

namespace {

std::atomic<int64_t> g_inUse{0};
std::atomic<int64_t> g_peak{0};

} // namespace

// Under AddressSanitizer the sanitizer owns malloc, and nothing is counted.
#if !defined(__SANITIZE_ADDRESS__)

// The C library's own entry points, which the replacements below call.
extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *pointer);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

void counted(void *pointer)
{
    if (!pointer)
        return;
    const auto size = static_cast<int64_t>(malloc_usable_size(pointer));
    const int64_t now = g_inUse.fetch_add(size, std::memory_order_relaxed) + size;
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void released(void *pointer)
{
    if (pointer)
        g_inUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(pointer)),
                          std::memory_order_relaxed);
}

} // namespace

// Replacing these in the program replaces them for every library it loads.
extern "C" {

void *malloc(size_t size)
{
    void *pointer = __libc_malloc(size);
    counted(pointer);
    return pointer;
}

void free(void *pointer)
{
    released(pointer);
    __libc_free(pointer);
}

void *calloc(size_t count, size_t size)
{
    void *pointer = __libc_calloc(count, size);
    counted(pointer);
    return pointer;
}

void *realloc(void *pointer, size_t size)
{
    const int64_t before = pointer ? static_cast<int64_t>(malloc_usable_size(pointer)) : 0;
    void *moved = __libc_realloc(pointer, size);
    // A failed realloc leaves the block as it was; realloc to size 0 frees it.
    if (moved || size == 0)
        g_inUse.fetch_sub(before, std::memory_order_relaxed);
    counted(moved);
    return moved;
}

void *memalign(size_t alignment, size_t size)
{
    void *pointer = __libc_memalign(alignment, size);
    counted(pointer);
    return pointer;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *pointer = memalign(alignment, size);
    if (!pointer)
        return ENOMEM;
    *out = pointer;
    return 0;
}

} // extern "C"

#endif

namespace orvel::bench {

MemoryMeter::MemoryMeter() : m_base(g_inUse.load(std::memory_order_relaxed))
{
    g_peak.store(m_base, std::memory_order_relaxed);
}

int64_t MemoryMeter::peakBytes() const
{
    return g_peak.load(std::memory_order_relaxed) - m_base;
}

} // namespace orvel::bench
