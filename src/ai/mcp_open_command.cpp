#include "ai/mcp_open_command.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "ai/mcp_open_error.h"

#include <QFileInfo>

namespace orvel {

McpResponse McpOpenCommand::run(const McpRequest &request, const McpHost &host)
{
    if (!host.open) {
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotOpen());
    }
    return McpCommandLayer::answering(request, [&]() -> McpJSON {
        const McpJSON *value = McpArguments::find(request.args, QStringLiteral("path"));
        const QString *path = value ? value->asString() : nullptr;
        if (!path || !path->startsWith(QLatin1Char('/')))
            throw McpArgError{McpError::Code::badRequest, McpMessages::openPathInvalid()};
        const bool replaceEdits =
            McpArguments::optionalBool(request.args, QStringLiteral("replaceEdits"))
                .value_or(false);
        const QFileInfo file(*path);
        if (!file.exists() || file.isDir())
            throw McpArgError{McpError::Code::notFound, McpMessages::fileNotFound(*path)};
        if (host.isSynthesizing())
            throw McpArgError{McpError::Code::notAvailable, McpMessages::openWhileSynthesizing()};
        // Refused here, before the editor, which would ask the user: the
        // window never shows a question for the AI client's request.
        if (!replaceEdits && host.unsungEditsRefusal) {
            if (const std::optional<QString> refusal = host.unsungEditsRefusal())
                throw McpArgError{McpError::Code::unsavedChanges, *refusal};
        }
        if (host.isDirty())
            throw McpArgError{McpError::Code::unsavedChanges, McpMessages::unsavedChanges()};
        try {
            host.open(*path, replaceEdits);
        } catch (const McpOpenError &error) {
            throw McpArgError{McpError::Code::openFailed, McpMessages::openFailed(error.description)};
        }
        const std::optional<MusicDocument> song = host.document();
        if (!song)
            throw McpArgError{McpError::Code::openFailed, McpMessages::openedSongUnreadable()};
        const std::optional<qsizetype> current = host.currentTrack ? host.currentTrack() : std::nullopt;
        return McpJSON::Object{
            {QStringLiteral("path"), *path},
            {QStringLiteral("summary"), McpCommandLayer::documentSummary(*song, current)},
        };
    });
}

} // namespace orvel
