#pragma once

#include "audio/audio_output.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace orvel {

// The silent fallback when no sound device opens: pulls the graph as fast
// as a steady clock runs, so playback, playhead, metronome and takes keep
// time without sound. Threaded, it pulls from a thread of its own every few
// milliseconds; unthreaded, whoever holds it calls pump() (tests, with a
// clock of their own).
class NullAudioOutput final : public AudioOutput {
  public:
    // Seconds of a monotonic clock.
    using Clock = std::function<double()>;

    static constexpr double kSampleRate = 48000.0;
    // A clock that jumps (a suspended machine) is not caught up beyond this.
    static constexpr double kLongestCatchUpSeconds = 0.25;

    explicit NullAudioOutput(Clock clock = steadySeconds, bool threaded = true);
    ~NullAudioOutput() override;

    bool open(QString *reason) override;
    bool start(AudioGraph &graph, QString *reason) override;
    void close() override;
    bool isRunning() const override { return m_graph.load() != nullptr; }
    double sampleRate() const override { return kSampleRate; }

    // Renders the frames the clock says are due since start.
    void pump();

    static double steadySeconds();

  private:
    void run();

    Clock m_clock;
    bool m_threaded;
    std::atomic<AudioGraph *> m_graph{nullptr};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    double m_origin = 0.0;
    int64_t m_rendered = 0;
    std::vector<float> m_scratch;
};

} // namespace orvel
