#pragma once

#include "model/music_document.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

class Metronome;

// Note preview and score playback of the open song, owned by the application
// state. Main thread only.
class MIDIPreviewPlayer {
  public:
    virtual ~MIDIPreviewPlayer() = default;

    virtual bool isPlaying() const = 0;

    // Stops what plays, calls onWillPlay, then plays the song from
    // `startTick`. Without a loop end and with `openEnded`, playback runs past
    // the end of the song until stopped.
    virtual void play(const MusicDocument &song, int64_t startTick,
                      std::optional<int64_t> loopStart, std::optional<int64_t> loopEnd,
                      bool openEnded) = 0;
    virtual void stop() = 0;
    // One note on the single-note sampler for `seconds`.
    virtual void previewNote(int pitch, int velocity, double seconds) = 0;
    // Each track's gain and pan from its mute, solo, volume and pan.
    virtual void applyMix(const MusicDocument &song) = 0;

    std::function<void()> onWillPlay;
    // Score playback drives its clicks; not owned.
    Metronome *metronome = nullptr;
};

} // namespace orvel
