/*
 * Reads one JSON value as one wanted kind and gives nothing for any other kind. Each function
 * tests the kind before converting, because QJsonValue's own conversions return defaults such as 0
 * or an empty string that would look like real data.
 */
#include "import/source/source_json_values.h"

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
        // The comparison is exact, so 2 or 0.5 falls through to absent instead of counting as
        // true.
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
    // An empty array passes the loop and is returned as present. The const view keeps the loop
    // from detaching the array.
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

} // namespace orvel
