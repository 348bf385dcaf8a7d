#pragma once

#include "audio/audio_graph.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace orvel {

class AudioOutput;
class AudioSource;

// The application's one output stream. Every player is a source summed into
// one graph: the preview synth, the metronome, the take player and the voice
// preview join it here rather than opening a device of their own:
//
//   engine.addSource(&mySource);    // main thread; sums it from the next block
//   engine.ensureRunning(&reason);  // before it must be heard
//   engine.removeSource(&mySource); // main thread; returns once the render
//                                   // thread has let go, before destroying it
//
// The graph is pulled by the sound device when one opens, else by the null
// output on a steady clock, so everything keeps time silently. A device that
// fails while running (its sound server went away) hands the graph to the
// null output at the next turn of the main thread's event loop, from where
// its clock stopped, and is logged. From then until a device opens again
// every ensureRunning tries the device, so the first play once the sound
// server is back is heard. A device that never opened is tried again at most
// every 5 seconds after the last attempt, so a machine without sound does
// not stall each click. Main thread only.
class AudioEngine {
  public:
    using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
    // Seconds of a monotonic clock.
    using Clock = std::function<double()>;

    static constexpr double kRetrySeconds = 5.0;

    // The device through RtAudio, the null output threaded on the steady clock.
    AudioEngine();
    // Tests: their own device (none: no device at all) and fallback.
    AudioEngine(OutputFactory device, std::unique_ptr<AudioOutput> fallback, Clock clock);
    ~AudioEngine();
    AudioEngine(const AudioEngine &) = delete;
    AudioEngine &operator=(const AudioEngine &) = delete;

    bool addSource(AudioSource *source) { return m_graph.addSource(source); }
    void removeSource(AudioSource *source) { m_graph.removeSource(source); }

    // True when the device pulls the graph. Otherwise the graph runs on the
    // null output and `reason` says why no device opened (the last attempt's
    // reason while a new attempt is not yet due).
    bool ensureRunning(QString *reason);
    bool isDeviceRunning() const;
    // The graph is being pulled, by the device or by the null output.
    bool isRunning() const;

    AudioGraph &graph() { return m_graph; }
    double seconds() const { return m_graph.seconds(); }
    double sampleRate() const { return m_graph.sampleRate(); }

  private:
    // The running device failed: the null output takes over the graph.
    void deviceFailed();
    // Closes and forgets the device that stopped, noting why.
    void dropStoppedDevice();
    void runFallback();

    AudioGraph m_graph;
    // Where a device's failure, found on another thread, is handed to.
    std::unique_ptr<QObject> m_mainThread;
    OutputFactory m_makeDevice;
    std::unique_ptr<AudioOutput> m_device;
    std::unique_ptr<AudioOutput> m_fallback;
    Clock m_clock;
    std::optional<double> m_lastAttempt;
    QString m_lastReason;
    // A running device was lost and none has opened since.
    bool m_deviceLost = false;
};

} // namespace orvel
