/*
 * Measures how deeply brackets nest in raw JSON bytes, and uses that count to turn away overly
 * deep text before QJsonDocument parses it. The scan needs only depth counters and a flag for
 * being inside a string, so its memory use does not grow with the text.
 */
#include "model/json_nesting.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace orvel {

int jsonNestingDepth(const QByteArray &bytes, int stopAbove)
{
    qsizetype depth = 0;
    qsizetype deepest = 0;
    bool inString = false;
    const char *data = bytes.constData();
    for (qsizetype i = 0, size = bytes.size(); i < size; ++i) {
        const char c = data[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++depth);
            if (deepest > stopAbove)
                return stopAbove + 1;
            break;
        case ']':
        case '}':
            // Stray closing brackets are held at 0, so ]][ counts as depth 1 and not as -1.
            depth = std::max<qsizetype>(depth - 1, 0);
            break;
        default:
            break;
        }
    }
    // A depth above stopAbove has already returned, so the value fits an int.
    return static_cast<int>(deepest);
}

std::optional<QJsonObject> parseJSONObject(const QByteArray &bytes)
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
