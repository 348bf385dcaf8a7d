#pragma once

#include <QString>
#include <QUuid>

namespace orvel {

// One NEUTRINO voice: a folder inside the NEUTRINO folder's `model` folder.
// Every scan gives new ids, so a voice is found again by name.
struct CharacterModel {
    QUuid id;
    QString name;          // the voice folder's name
    QString directoryPath; // full path of the voice folder

    friend bool operator==(const CharacterModel &, const CharacterModel &) = default;
};

} // namespace orvel
