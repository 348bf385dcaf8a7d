/*
 * A ring whose two indexes count frames and are never wrapped; the mask is applied only when a
 * slot is addressed. Each index is advanced by one side alone, which is why no lock is needed.
 */
#include "audio/stereo_ring_buffer.h"

#include <algorithm>
#include <bit>

namespace orvel {

// Masking needs a power of two, so 3000 frames become 4096, and each takes two floats.
StereoRingBuffer::StereoRingBuffer(size_t capacityFrames)
    : m_capacity(std::bit_ceil(std::max<size_t>(capacityFrames, 2))), m_samples(m_capacity * 2)
{
}

size_t StereoRingBuffer::readable() const
{
    return m_writeIndex.load(std::memory_order_acquire) - m_readIndex.load(std::memory_order_acquire);
}

size_t StereoRingBuffer::writable() const
{
    return m_capacity - readable();
}

size_t StereoRingBuffer::write(const float *stereo, size_t frames)
{
    const size_t write = m_writeIndex.load(std::memory_order_relaxed);
    // The acquire ensures the reader has finished copying out the slots about to be overwritten.
    const size_t room = m_capacity - (write - m_readIndex.load(std::memory_order_acquire));
    const size_t count = std::min(frames, room);
    for (size_t i = 0; i < count; ++i) {
        // With a capacity of 8, frame 10 lands in slot 2, floats 4 and 5.
        const size_t at = ((write + i) & (m_capacity - 1)) * 2;
        m_samples[at] = stereo[2 * i];
        m_samples[at + 1] = stereo[2 * i + 1];
    }
    // Released after the samples, so a reader that sees the new index sees them too.
    m_writeIndex.store(write + count, std::memory_order_release);
    return count;
}

size_t StereoRingBuffer::read(float *stereo, size_t frames)
{
    const size_t read = m_readIndex.load(std::memory_order_relaxed);
    const size_t available = m_writeIndex.load(std::memory_order_acquire) - read;
    const size_t count = std::min(frames, available);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = ((read + i) & (m_capacity - 1)) * 2;
        stereo[2 * i] = m_samples[at];
        stereo[2 * i + 1] = m_samples[at + 1];
    }
    m_readIndex.store(read + count, std::memory_order_release);
    return count;
}

void StereoRingBuffer::reset()
{
    m_readIndex.store(0);
    m_writeIndex.store(0);
}

} // namespace orvel
