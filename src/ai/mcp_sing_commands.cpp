/*
 * Answers sing.status from the host's status callback and treats any other command as a request to
 * sing, which needs both the host's sing callback and an open document. Status is handled first,
 * so it can be asked with no document open.
 */
#include "ai/mcp_sing_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"

namespace orvel {

McpResponse McpSingCommands::run(const McpRequest &request, const McpHost &host)
{
    if (request.command == QStringLiteral("sing.status")) {
        if (!host.singStatus)
            return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotSing());
        // A host with no status to give still gets a successful answer, with requested set to
        // false.
        const std::optional<McpJSON> status = host.singStatus();
        return McpResponse::success(
            request.id, status ? *status : McpJSON(McpJSON::Object{{QStringLiteral("requested"), false}}));
    }
    if (!host.sing)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotSing());
    if (!host.document())
        return McpResponse::failure(request.id, McpError::Code::noDocument, McpMessages::noDocument());
    return McpCommandLayer::answering(request, [&] {
        McpSingScope scope = McpSingScope::all;
        // A scope left out stays all; one that is given but is not text ends as none and is
        // refused like an unknown name.
        if (McpArguments::isGiven(request.args, QStringLiteral("scope"))) {
            const QString *raw = McpArguments::find(request.args, QStringLiteral("scope"))->asString();
            const std::optional<McpSingScope> named = raw ? singScopeFromRawValue(*raw) : std::nullopt;
            if (!named)
                throw McpArgError{McpError::Code::badRequest, McpMessages::singScope()};
            scope = *named;
        }
        const std::optional<bool> replaceEdits =
            McpArguments::optionalBool(request.args, QStringLiteral("replaceEdits"));
        return host.sing(scope, replaceEdits.value_or(false));
    });
}

} // namespace orvel
