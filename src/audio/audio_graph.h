#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace orvel {

class AudioSource;

// The sum the output plays: every source rendered into one interleaved
// stereo stream, block by block (at most 256 frames), and the frame clock
// the sources and the players' playheads read, so notes, clicks and playhead
// agree. One render thread pulls it at a time (the device callback or the
// null output); render() is also the offline path of tests and benchmarks.
class AudioGraph {
  public:
    static constexpr int kMaxSources = 16;
    static constexpr int kMaxBlockFrames = 256;
    static constexpr double kDefaultSampleRate = 48000.0;

    explicit AudioGraph(double sampleRate = kDefaultSampleRate);
    AudioGraph(const AudioGraph &) = delete;
    AudioGraph &operator=(const AudioGraph &) = delete;

    // Main thread: prepares the source at the graph's rate and adds it to the
    // sum from the next block on; false when every slot is taken or it is
    // already in. Adding and removing never wait for a device.
    bool addSource(AudioSource *source);
    // Main thread: takes the source out of the sum and returns once no block
    // in progress can still use it, so the caller may destroy it.
    void removeSource(AudioSource *source);

    double sampleRate() const { return m_sampleRate; }
    // Main thread, while no render thread pulls the graph: renders from now
    // on run at `rate`; every source is prepared again. The clock keeps its
    // seconds.
    void setSampleRate(double rate);

    // Render thread: `frames` frames of the sum into `stereo` (interleaved,
    // overwritten), in blocks of at most kMaxBlockFrames.
    void render(float *stereo, int frames);
    // Offline: `frames` frames of the sum, rendered on the calling thread.
    std::vector<float> render(int frames);

    // Any thread: seconds of sound rendered since the graph was made.
    double seconds() const { return m_seconds.load(std::memory_order_acquire); }

    // Returns once a block that was being rendered when it was called has
    // finished (at once when none was). After swapping out something the
    // render thread reads, this is the moment it may be freed.
    void waitForRenderToLetGo() const;

  private:
    void renderBlock(float *stereo, int frames);

    std::array<std::atomic<AudioSource *>, kMaxSources> m_sources{};
    // Odd while a block is being rendered.
    std::atomic<uint64_t> m_renderEpoch{0};
    std::atomic<double> m_seconds{0.0};
    // Written by the main thread only while nothing renders.
    double m_sampleRate;
    double m_secondsAtRateChange = 0.0;
    int64_t m_framesAtRate = 0;
};

} // namespace orvel
