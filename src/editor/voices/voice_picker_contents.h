#pragma once

#include "synthesis/character_model.h"

#include <QList>
#include <QString>

namespace orvel {

// What the voice picker list under a track card shows: a message while
// there is nothing to choose from, else the settings row (the track sings
// with the settings' voice) and one row per installed voice.
struct VoicePickerContents {
    enum class Kind { NoFolder, Scanning, NoVoices, Rows };

    struct Row {
        QString voice;         // handed to the host when picked; empty: the settings row
        QString text;          // shown, already in the interface language
        bool hasVoice = false; // a picture and an audition button
        bool chosen = false;
        friend bool operator==(const Row &, const Row &) = default;
    };

    Kind kind = Kind::Scanning;
    QString message; // NoFolder and NoVoices, in the interface language
    QList<Row> rows; // Rows only

    // `selected` is the track's voice (empty: the settings' voice); a name
    // that is not installed marks no row. An old voice list stays hidden
    // while no NEUTRINO folder is set.
    static VoicePickerContents make(const QString &neutrinoDirectory, bool charactersLoaded,
                                    const QList<CharacterModel> &characters,
                                    const QString &settingsVoice, const QString &selected);
};

} // namespace orvel
