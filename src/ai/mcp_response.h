#pragma once

#include "ai/mcp_error.h"
#include "ai/mcp_json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace orvel {

// One reply line: {"error":{...},"id":"...","ok":false} or
// {"id":"...","ok":true,"result":...}. Absent fields are left out, never
// written as null; a success carries a result (which may be null) and no
// error, a failure an error and no result.
struct McpResponse {
    std::optional<QString> id;
    bool ok = false;
    std::optional<McpJSON> result;
    std::optional<McpError> error;

    static McpResponse success(std::optional<QString> id, McpJSON result);
    static McpResponse failure(std::optional<QString> id, McpError::Code code, QString message);

    friend bool operator==(const McpResponse &, const McpResponse &) = default;

    // The line without its line feed; none when a real number in the result
    // is not finite.
    std::optional<QByteArray> encode() const;
    // The same record from a line with the same keys; none when a key has
    // the wrong type or the error code is not one of the ten.
    static std::optional<McpResponse> decode(QByteArrayView utf8);
};

} // namespace orvel
