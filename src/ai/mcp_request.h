#pragma once

#include "ai/mcp_json.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace orvel {

// One request line: {"args":{...},"command":"...","id":"..."}.
struct McpRequest {
    // Chosen by the client and copied into the reply unread.
    std::optional<QString> id;
    QString command;
    // None when the line had no "args" or null.
    std::optional<McpJSON::Object> args;

    // The argument of that name, or none when it is absent (a JSON null is
    // returned as a null value; McpCommandLayer::isGiven treats both alike).
    const McpJSON *argument(const QString &name) const;

    // None when the line is not a JSON object, "command" is missing or not
    // text, "id" is present but neither text nor null, or "args" is present
    // but neither an object nor null. Other keys are ignored.
    static std::optional<McpRequest> decode(QByteArrayView utf8);
};

} // namespace orvel
