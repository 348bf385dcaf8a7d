#pragma once

#include "audio/audio_source.h"
#include "audio/stereo_ring_buffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace orvel {

// The take player's side of the output: plays the stereo frames a reader
// thread has put into its ring buffer, counts them, and sums each played
// channel's peak and power for the meters. It never touches the file.
class WAVStreamSource final : public AudioSource {
  public:
    static constexpr size_t kRingFrames = size_t{1} << 16;

    // What has been played since the last take, per channel.
    struct Levels {
        std::array<float, 2> peak{0.0f, 0.0f};
        std::array<double, 2> sumOfSquares{0.0, 0.0};
        int64_t frames = 0;
    };

    WAVStreamSource();

    StereoRingBuffer &ring() { return m_ring; }

    // Main thread: playing or holding still. The store is sequentially
    // consistent, and so is render()'s load of it: they pair with the render
    // epoch of AudioGraph::waitForRenderToLetGo(), so that once a hold has
    // waited there, no block still sees the source active (with release and
    // acquire alone, both sides could miss the other's write).
    void setActive(bool active) { m_active.store(active, std::memory_order_seq_cst); }
    bool isActive() const { return m_active.load(std::memory_order_seq_cst); }
    // Main thread, while the source is inactive and let go: a new stream.
    void restart();
    // Reader thread: the ring buffer holds the last frames of the take.
    void markEndOfStream() { m_endOfStream.store(true, std::memory_order_release); }
    // Every frame of the take has been played.
    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }
    // Frames played since the last restart.
    int64_t framesPlayed() const { return m_played.load(std::memory_order_acquire); }

    // Main thread: which of the two played channels are metered (1: a mono
    // take, whose left is its only channel; 0: metering off).
    void setMeteredChannels(int channels);
    Levels takeLevels();

    // Main thread, from prepare(): the output's rate changed.
    std::function<void(double sampleRate)> onRateChange;
    double sampleRate() const { return m_sampleRate; }

    void prepare(double sampleRate) override;
    void render(float *stereo, int frames, double startSeconds) override;

  private:
    StereoRingBuffer m_ring{kRingFrames};
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_endOfStream{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int64_t> m_played{0};
    std::atomic<int> m_metered{0};
    std::array<std::atomic<float>, 2> m_peak{};
    std::array<std::atomic<double>, 2> m_sumOfSquares{};
    std::atomic<int64_t> m_meteredFrames{0};
    double m_sampleRate = 0.0;
    std::vector<float> m_scratch;
};

} // namespace orvel
