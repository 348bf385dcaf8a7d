#pragma once

namespace orvel {

class AppState;
class VoiceAvatarView;

// Keeps an avatar's voice list equal to the application's, so a rescan of
// the NEUTRINO folder brings its "icon.png" pictures and badges along.
struct VoiceAvatarBinding {
    static void follow(VoiceAvatarView &view, AppState &state);
};

} // namespace orvel
