/*
 * Turns one line of JSON into a request and finds arguments in it by name. decode checks the outer
 * shape alone; command names and argument values are left to the code that runs the command.
 */
#include "ai/mcp_request.h"

namespace orvel {

const McpJSON *McpRequest::argument(const QString &name) const
{
    if (!args)
        return nullptr;
    const auto found = args->find(name);
    // Points into args, so it is valid only while this request lives and its arguments are
    // unchanged.
    return found == args->end() ? nullptr : &found->second;
}

std::optional<McpRequest> McpRequest::decode(QByteArrayView utf8)
{
    const std::optional<McpJSON> json = McpJSON::parse(utf8);
    const McpJSON::Object *object = json ? json->asObject() : nullptr;
    if (!object)
        return std::nullopt;
    McpRequest request;

    // A null id leaves request.id none, just as a missing one does.
    if (const auto id = object->find(QStringLiteral("id")); id != object->end()) {
        if (const QString *text = id->second.asString())
            request.id = *text;
        else if (!id->second.isNull())
            return std::nullopt;
    }

    const auto command = object->find(QStringLiteral("command"));
    const QString *commandText = command == object->end() ? nullptr : command->second.asString();
    if (!commandText)
        return std::nullopt;
    request.command = *commandText;

    if (const auto args = object->find(QStringLiteral("args")); args != object->end()) {
        if (const McpJSON::Object *arguments = args->second.asObject())
            request.args = *arguments;
        else if (!args->second.isNull())
            return std::nullopt;
    }
    return request;
}

} // namespace orvel
