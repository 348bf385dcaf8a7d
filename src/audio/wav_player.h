#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// Playback of synthesised takes, one per application, owned by the
// application state. The state object only needs these calls; the real
// player (audio output with metering and a display timer) plugs in behind
// them. Main thread only.
class WAVPlayer {
  public:
    virtual ~WAVPlayer() = default;

    virtual std::optional<QString> filePath() const = 0;
    virtual bool isPlaying() const = 0;
    virtual double currentTime() const = 0; // seconds
    virtual double duration() const = 0;    // seconds; 0 while nothing is loaded

    // Stops, then opens the file; false (and the player left empty) when it
    // cannot be opened.
    virtual bool load(const QString &path) = 0;
    // Calls onWillPlay first; nothing without a loaded file.
    virtual void play() = 0;
    // Keeps the position.
    virtual void pause() = 0;
    // Rewinds to 0.
    virtual void stop() = 0;
    // Held to 0...duration; nothing without a loaded file.
    virtual void seek(double seconds) = 0;

    std::function<void()> onWillPlay;
};

} // namespace orvel
