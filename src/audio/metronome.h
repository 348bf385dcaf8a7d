#pragma once

#include <functional>

namespace orvel {

// The click during score playback and the count-in before real-time
// recording, owned by the application state. Main thread only.
class Metronome {
  public:
    virtual ~Metronome() = default;

    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;

    // Cancels a running count-in, clicks `beats` beats 60 / max(bpm, 20)
    // seconds apart, then calls `completion` on the main thread.
    virtual void startCountIn(int beats, double bpm, std::function<void()> completion) = 0;
    // Cancels a running count-in; its completion is never called.
    virtual void stopCountIn() = 0;
};

} // namespace orvel
