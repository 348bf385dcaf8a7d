#pragma once

#include <functional>

namespace orvel {

// Notes from a MIDI keyboard, owned by the application state. Both callbacks
// arrive on the main thread; a note-on with velocity 0 arrives as a note-off.
class MIDIInputManager {
  public:
    enum class Mode { off, preview, stepInput, realtimeRecord };

    virtual ~MIDIInputManager() = default;

    virtual Mode mode() const = 0;
    virtual void setMode(Mode mode) = 0;

    std::function<void(int pitch, int velocity)> onNoteOn;
    std::function<void(int pitch)> onNoteOff;
};

} // namespace orvel
