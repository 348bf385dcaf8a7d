#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace orvel {

// A bounded queue between exactly one producing and one consuming thread,
// without locks or allocation: how the main thread hands commands to the
// render thread. T is a small trivially copyable record.
template <typename T, size_t Capacity> class SPSCQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0,
                  "the capacity is a power of two");

  public:
    // Producer: false, and nothing queued, when the queue is full.
    bool push(const T &item)
    {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == Capacity)
            return false;
        m_items[tail & (Capacity - 1)] = item;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer: false when empty.
    bool pop(T &item)
    {
        const size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return false;
        item = m_items[head & (Capacity - 1)];
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

  private:
    std::array<T, Capacity> m_items{};
    alignas(64) std::atomic<size_t> m_head{0};
    alignas(64) std::atomic<size_t> m_tail{0};
};

} // namespace orvel
