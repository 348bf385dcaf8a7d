#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvel {

// One NEUTRINO voice: a folder inside the NEUTRINO folder's `model` folder.
// Every scan gives new ids, so a voice is found again by name.
struct CharacterModel {
    QUuid id;
    QString name;          // the voice folder's name
    QString directoryPath; // full path of the voice folder

    // {"id": upper-case UUID text, "name", "directoryPath"}.
    QJsonObject toJson() const;
    // All three keys are required, as texts, and the id must be a UUID;
    // anything else gives nothing.
    static std::optional<CharacterModel> fromJson(const QJsonObject &object);

    friend bool operator==(const CharacterModel &, const CharacterModel &) = default;
};

} // namespace orvel
