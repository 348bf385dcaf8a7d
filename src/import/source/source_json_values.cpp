#include "import/source/source_json_values.h"

#include "model/json_nesting.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace orvel {

std::optional<double> sourceNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<QString> sourceString(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

std::optional<bool> sourceBool(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == 1)
            return true;
        if (number == 0)
            return false;
    }
    return std::nullopt;
}

std::optional<QJsonObject> sourceObject(const QJsonValue &value)
{
    if (value.isObject())
        return value.toObject();
    return std::nullopt;
}

std::optional<QJsonArray> sourceObjectArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QJsonArray array = value.toArray();
    for (const QJsonValue &element : std::as_const(array)) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

std::optional<QJsonArray> sourceArray(const QJsonValue &value)
{
    if (value.isArray())
        return value.toArray();
    return std::nullopt;
}

std::optional<QJsonObject> parseSourceJSONObject(const QByteArray &bytes)
{
    if (jsonNestingDepth(bytes) > jsonNestingLimit)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace orvel
