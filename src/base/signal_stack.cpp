#include "base/signal_stack.h"

#include <csignal>
#include <sys/mman.h>

namespace orvel::SignalStack {

namespace {

class ThreadSignalStack {
  public:
    ThreadSignalStack()
    {
        // Pages of its own, apart from the heap, which a crashing thread
        // may have left in any state.
        void *memory = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return;
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = kBytes;
        if (::sigaltstack(&stack, &m_previous) != 0) {
            ::munmap(memory, kBytes);
            return;
        }
        m_memory = memory;
    }

    ~ThreadSignalStack()
    {
        if (!m_memory)
            return;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == m_memory) {
            // Never taken away from under a handler that is running on it.
            if (current.ss_flags & SS_ONSTACK)
                return;
            if (::sigaltstack(&m_previous, nullptr) != 0) {
                stack_t off{};
                off.ss_flags = SS_DISABLE;
                if (::sigaltstack(&off, nullptr) != 0)
                    return;
            }
        }
        ::munmap(m_memory, kBytes);
    }

    ThreadSignalStack(const ThreadSignalStack &) = delete;
    ThreadSignalStack &operator=(const ThreadSignalStack &) = delete;

    bool isSet() const { return m_memory != nullptr; }

  private:
    void *m_memory = nullptr;
    stack_t m_previous{};
};

} // namespace

bool ensureForThisThread()
{
    static thread_local ThreadSignalStack stack;
    return stack.isSet();
}

} // namespace orvel::SignalStack
