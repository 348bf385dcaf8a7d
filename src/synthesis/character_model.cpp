#include "synthesis/character_model.h"

#include <QJsonValue>

namespace orvel {

QJsonObject CharacterModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("name"), name},
        {QStringLiteral("directoryPath"), directoryPath},
    };
}

std::optional<CharacterModel> CharacterModel::fromJson(const QJsonObject &object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue path = object.value(QStringLiteral("directoryPath"));
    if (!id.isString() || !name.isString() || !path.isString())
        return std::nullopt;
    // Only the plain 36-character form, as written above; braces or other
    // spellings QUuid would also accept are not what a stored record holds.
    const QString idText = id.toString();
    if (idText.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(idText);
    if (uuid.isNull() && idText != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return CharacterModel{uuid, name.toString(), path.toString()};
}

} // namespace orvel
