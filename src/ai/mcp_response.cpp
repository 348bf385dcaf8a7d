/*
 * Builds replies and converts them to and from one line of JSON. success and failure fill the
 * fields so that result and error exclude each other, encode writes the fields that are set, and
 * decode reads the same keys back, matching the error code through the text form that encode gave
 * it.
 */
#include "ai/mcp_response.h"

namespace orvel {

McpResponse McpResponse::success(std::optional<QString> id, McpJSON result)
{
    return McpResponse{std::move(id), true, std::move(result), std::nullopt};
}

McpResponse McpResponse::failure(std::optional<QString> id, McpError::Code code, QString message)
{
    return McpResponse{std::move(id), false, std::nullopt, McpError{code, std::move(message)}};
}

std::optional<QByteArray> McpResponse::encode() const
{
    McpJSON::Object line;
    if (id)
        line.emplace(QStringLiteral("id"), *id);
    line.emplace(QStringLiteral("ok"), ok);
    // Tests whether a result exists, not its value, so a null result is still written.
    if (result)
        line.emplace(QStringLiteral("result"), *result);
    if (error) {
        line.emplace(QStringLiteral("error"),
                     McpJSON::Object{{QStringLiteral("code"), McpError::rawValue(error->code)},
                                     {QStringLiteral("message"), error->message}});
    }
    return McpJSON(std::move(line)).toCompactJSON();
}

std::optional<McpResponse> McpResponse::decode(QByteArrayView utf8)
{
    const std::optional<McpJSON> json = McpJSON::parse(utf8);
    const McpJSON::Object *object = json ? json->asObject() : nullptr;
    if (!object)
        return std::nullopt;
    McpResponse response;
    const auto ok = object->find(QStringLiteral("ok"));
    // asBool is tested for holding a value, so "ok": false passes here and only a value of another
    // type is refused.
    if (ok == object->end() || !ok->second.asBool())
        return std::nullopt;
    response.ok = *ok->second.asBool();
    if (const auto id = object->find(QStringLiteral("id")); id != object->end()) {
        // Stricter than the request side: a null id is refused, as encode omits an id that is not
        // set.
        if (!id->second.asString())
            return std::nullopt;
        response.id = *id->second.asString();
    }
    // A JSON null is stored as a value, which keeps it apart from a reply without a result.
    if (const auto result = object->find(QStringLiteral("result")); result != object->end())
        response.result = result->second;
    if (const auto error = object->find(QStringLiteral("error")); error != object->end()) {
        const McpJSON::Object *fields = error->second.asObject();
        if (!fields)
            return std::nullopt;
        const auto code = fields->find(QStringLiteral("code"));
        const auto message = fields->find(QStringLiteral("message"));
        if (code == fields->end() || message == fields->end() || !code->second.asString() ||
            !message->second.asString())
            return std::nullopt;
        const auto parsedCode = McpError::codeFromRawValue(*code->second.asString());
        if (!parsedCode)
            return std::nullopt;
        response.error = McpError{*parsedCode, *message->second.asString()};
    }
    return response;
}

} // namespace orvel
