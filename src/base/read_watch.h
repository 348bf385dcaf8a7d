#pragma once

#include <atomic>
#include <cstdint>

namespace orvel {

// A read of a song on a worker thread as the window waiting for it sees it:
// how far the read has come, and whether the user called it off. A reader
// finds the watch of its own thread, so it takes no parameter for it, and
// where nobody watches (the fuzzers, the tests of a reader, a read on the
// window's own thread) every checkpoint is a test of one pointer.
//
// A read called off leaves from the loop that notices it at once: the
// checkpoint throws Stopped, and only where the read began is it caught, so
// a reader needs no path of its own for it and none of its later stages
// runs over half a song. Checkpoints stand between the records of a
// reader's main loops, where every value of the reader is whole.
class ReadWatch {
  public:
    // What a checkpoint throws once the read is called off.
    struct Stopped {};

    ReadWatch() = default;
    ReadWatch(const ReadWatch &) = delete;
    ReadWatch &operator=(const ReadWatch &) = delete;

    // From any thread: the read stops at its next checkpoint.
    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    // How far the read has come, from 0 to 1; it never goes back, though
    // a reader's later pass starts its own count from 0.
    double progress() const { return m_permyriad.load(std::memory_order_relaxed) / 10'000.0; }

    // The watch of every read this thread makes while the scope lives.
    class Scope {
      public:
        explicit Scope(ReadWatch &watch);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

      private:
        ReadWatch *m_previous;
    };

    // Between two records of a reader's loop, `done` of `total` read (a
    // total of 0 or less leaves the progress as it is). Throws Stopped when
    // the read of this thread was called off.
    static void checkpoint(int64_t done, int64_t total);
    static void checkpoint() { checkpoint(0, 0); }

  private:
    void advanceTo(int64_t done, int64_t total);

    std::atomic<bool> m_stop{false};
    std::atomic<int32_t> m_permyriad{0};
};

} // namespace orvel
