#pragma once

#include "audio/wav_player.h"

namespace orvel::screenshots {

// Holds a take's place without making a sound: it knows the take's length
// and follows play, pause and seek, so the views draw a player as the user
// sees one; no picture needs the sound itself.
class QuietWAVPlayer : public WAVPlayer {
  public:
    bool load(const QString &path) override;
    void unload() override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double seconds) override;
};

} // namespace orvel::screenshots
