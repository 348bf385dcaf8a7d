#pragma once

#include <QString>

namespace orvel {

// How a NEUTRINO installation keeps its voices: one folder per voice under
// `model/`, each with the voice's info.toml. The synthesis scripts and the
// score check's voice ranges both rely on this layout.
class VoiceFolder {
public:
    // Whether a voice or support-model name may become part of a path: one
    // path component naming a folder inside the NEUTRINO folder's `model`.
    static bool isListedModelFolder(const QString &neutrinoDirectory, const QString &name);
    // The voice's info.toml, which may state the pitches it sings.
    static QString infoFile(const QString &neutrinoDirectory, const QString &name);
};

} // namespace orvel
