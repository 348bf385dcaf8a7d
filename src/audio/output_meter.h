#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace orvel {

// The preview player's output level for the mixer: the largest absolute
// sample of each 1024-frame block of its mix, per side, capped at 1. The
// render thread feeds it; the main thread takes the newest block's peaks
// from a lock-free slot. A run of silent blocks publishes only its first,
// which brings the meter down, and then nothing until sound returns.
class OutputMeter {
  public:
    static constexpr int kBlockFrames = 1024;
    // Below this a block counts as silent.
    static constexpr float kSilence = 0.00001f;

    using Peaks = std::array<float, 2>;

    // Main thread. Switching on forgets the last block's silence, so the
    // first block measured is published whatever it holds.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }

    // Render thread: interleaved frames of 1 or 2 channels (of more, the
    // first two count). One channel is both sides.
    void feed(const float *samples, int frames, int channels);

    // Main thread: the peaks published since the last take, if any.
    bool take(Peaks &peaks);
    // How many blocks have been published since the meter was made.
    uint32_t publications() const { return m_sequence.load(std::memory_order_acquire); }

  private:
    void finishBlock();

    std::atomic<bool> m_enabled{false};
    std::atomic<bool> m_lastWasSilent{true};
    std::atomic<uint64_t> m_published{0}; // two floats' bits
    std::atomic<uint32_t> m_sequence{0};
    // Render thread only.
    float m_left = 0.0f;
    float m_right = 0.0f;
    int m_frames = 0;
    // Main thread only.
    uint32_t m_taken = 0;
};

} // namespace orvel
