#pragma once

#include "model/music_document.h"

#include <QString>

#include <optional>

namespace orvel {
class PianoRollViewModel;
}

namespace orvel::screenshots {

class Shot;

// Sings with the stand-in NEUTRINO built beside this program (target
// fake_neutrino_folder), as a scene needs a real take to draw.
class StandInSinger {
  public:
    // The stand-in's folder, whether or not it is built.
    static QString neutrinoFolder();
    static bool isBuilt();

    // Sings the song's first track into the folder: the take's WAV, or
    // none with the shot skipped.
    static std::optional<QString> sing(Shot &shot, const MusicDocument &song,
                                       const QString &folder);
    // Sings the model's current track into the folder and loads the take's
    // pitch curve, phoneme timing and waveform into the model: the take's
    // WAV, or none with the shot skipped.
    static std::optional<QString> singIntoModel(Shot &shot, PianoRollViewModel &model,
                                                const QString &folder);
};

} // namespace orvel::screenshots
