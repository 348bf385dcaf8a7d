#pragma once

#include <QString>

#include <functional>
#include <utility>

namespace orvel {

class AudioGraph;

// A stream that pulls an AudioGraph: the sound device (RtAudioOutput) or,
// when none opens, the silent clock (NullAudioOutput). AudioEngine owns the
// graph and chooses between them; players never see an output directly.
// Main thread only.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // Acquires the stream without pulling the graph yet; false with the
    // reason when it cannot. sampleRate() is the stream's rate afterwards.
    virtual bool open(QString *reason) = 0;
    // Starts pulling `graph`, which is already at sampleRate(); false with the
    // reason when the stream does not start.
    virtual bool start(AudioGraph &graph, QString *reason) = 0;
    // Stops pulling (returns once the last block is done) and releases the
    // stream. Harmless when not open.
    virtual void close() = 0;
    // Pulling now; a device that failed while running reads false.
    virtual bool isRunning() const = 0;
    virtual double sampleRate() const = 0;

    // Called once when a started stream fails, on whichever thread found it
    // (the render thread, or the audio library's own); isRunning() reads
    // false by then. Set before start().
    void setFailureHandler(std::function<void()> handler) { m_failureHandler = std::move(handler); }

  protected:
    void reportFailure() const
    {
        if (m_failureHandler)
            m_failureHandler();
    }

  private:
    std::function<void()> m_failureHandler;
};

} // namespace orvel
