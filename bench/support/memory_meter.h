#pragma once
// Heap bytes in use, counted by the benchmark program's own malloc, free,
// calloc and realloc (which hand the work to the C library's allocator), so
// a benchmark can report the peak memory of one call alone: the input it
// reads was allocated before, and nothing else runs meanwhile.
#include <cstdint>

namespace orvel::bench {

class MemoryMeter {
  public:
    // Starts a measurement: the peak is counted from the bytes in use now.
    MemoryMeter();
    // The most bytes in use at any moment since the start, beyond those in
    // use at the start.
    int64_t peakBytes() const;

  private:
    int64_t m_base = 0;
};

} // namespace orvel::bench
