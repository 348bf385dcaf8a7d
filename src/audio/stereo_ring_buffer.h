#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace orvel {

// Interleaved stereo frames passed from one writing thread to one reading
// thread without locks: how the take reader feeds the render thread.
class StereoRingBuffer {
  public:
    // Rounded up to a power of two.
    explicit StereoRingBuffer(size_t capacityFrames);

    size_t capacity() const { return m_capacity; }
    size_t readable() const;
    size_t writable() const;

    // Writer: as many of `frames` as fit; returns how many.
    size_t write(const float *stereo, size_t frames);
    // Reader: up to `frames` into `stereo`; returns how many.
    size_t read(float *stereo, size_t frames);

    // Empties the buffer; only while neither side uses it.
    void reset();

  private:
    size_t m_capacity;
    std::vector<float> m_samples;
    alignas(64) std::atomic<size_t> m_readIndex{0};
    alignas(64) std::atomic<size_t> m_writeIndex{0};
};

} // namespace orvel
