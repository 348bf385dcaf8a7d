#pragma once

#include <functional>
#include <future>
#include <memory>

namespace orvel {

class MIDISynth;

// A synth made on a worker before its first use, so that the window's
// thread does not wait for the SoundFont to load at the first note or
// click. What it is made of is the factory's; a synth made at a rate the
// output no longer runs at is made again when taken. Main thread only (the
// factory runs on the worker).
class SynthMadeAhead {
  public:
    // Makes a synth of `channels` channels at `sampleRate`; none when it
    // cannot. Called from a worker and from the main thread.
    using Factory = std::function<std::unique_ptr<MIDISynth>(int channels, double sampleRate)>;

    SynthMadeAhead(Factory make, int channels);
    // Waits for a synth still being made.
    ~SynthMadeAhead();
    SynthMadeAhead(const SynthMadeAhead &) = delete;
    SynthMadeAhead &operator=(const SynthMadeAhead &) = delete;

    // Starts making one at `sampleRate` on a worker, unless one is being
    // made or waits to be taken.
    void start(double sampleRate);
    bool isStarted() const { return m_ahead.valid(); }
    // The synth for an output at `sampleRate`: the one made ahead when it is
    // at that rate (waiting for the rest of it, never making a second one
    // meanwhile), else one made now.
    std::unique_ptr<MIDISynth> take(double sampleRate);

  private:
    Factory m_make;
    int m_channels;
    std::future<std::unique_ptr<MIDISynth>> m_ahead;
    double m_aheadRate = 0.0;
};

} // namespace orvel
