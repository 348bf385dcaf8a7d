#include "ai/mcp_open_command.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "ai/mcp_open_error.h"

#include <QFileInfo>

namespace orvel {

namespace {

// The checks before the editor is asked, in their order; throws McpArgError.
struct OpenRequest {
    QString path;
    bool replaceEdits = false;
};

OpenRequest checkedRequest(const McpRequest &request, const McpHost &host)
{
    const McpJSON *value = McpArguments::find(request.args, QStringLiteral("path"));
    const QString *path = value ? value->asString() : nullptr;
    if (!path || !path->startsWith(QLatin1Char('/')))
        throw McpArgError{McpError::Code::badRequest, McpMessages::openPathInvalid()};
    const bool replaceEdits =
        McpArguments::optionalBool(request.args, QStringLiteral("replaceEdits")).value_or(false);
    const QFileInfo file(*path);
    if (!file.exists() || file.isDir())
        throw McpArgError{McpError::Code::notFound, McpMessages::fileNotFound(*path)};
    if (host.isSynthesizing())
        throw McpArgError{McpError::Code::notAvailable, McpMessages::openWhileSynthesizing()};
    if (host.isReadingSong())
        throw McpArgError{McpError::Code::notAvailable, McpMessages::openWhileReading()};
    // Refused here, before the editor, which would ask the user: the
    // window never shows a question for the AI client's request.
    if (!replaceEdits && host.unsungEditsRefusal) {
        if (const std::optional<QString> refusal = host.unsungEditsRefusal())
            throw McpArgError{McpError::Code::unsavedChanges, *refusal};
    }
    if (host.isDirty())
        throw McpArgError{McpError::Code::unsavedChanges, McpMessages::unsavedChanges()};
    return {*path, replaceEdits};
}

// The answer once the editor has the song, or why it has not.
McpResponse openedAnswer(const McpRequest &request, const McpHost &host, const QString &path,
                         const std::optional<McpOpenError> &failure)
{
    return McpCommandLayer::answering(request, [&]() -> McpJSON {
        if (failure)
            throw McpArgError{McpError::Code::openFailed,
                              McpMessages::openFailed(failure->description)};
        const std::optional<MusicDocument> song = host.document();
        if (!song)
            throw McpArgError{McpError::Code::openFailed, McpMessages::openedSongUnreadable()};
        const std::optional<qsizetype> current = host.currentTrack ? host.currentTrack() : std::nullopt;
        return McpJSON::Object{
            {QStringLiteral("path"), path},
            {QStringLiteral("summary"), McpCommandLayer::documentSummary(*song, current)},
        };
    });
}

} // namespace

void McpOpenCommand::start(const McpRequest &request, const McpHost &host,
                           McpCommandTable::Reply reply)
{
    if (!host.open) {
        reply(McpResponse::failure(request.id, McpError::Code::notAvailable,
                                   McpMessages::cannotOpen()));
        return;
    }
    OpenRequest open;
    try {
        open = checkedRequest(request, host);
    } catch (const McpArgError &error) {
        reply(McpResponse::failure(request.id, error.code, error.message));
        return;
    }
    // The host record answers once the read has ended, however long after
    // this request's turn; its closures reach the application's live objects.
    host.open(open.path, open.replaceEdits,
              [request, host, path = open.path, reply](const std::optional<McpOpenError> &failure) {
                  reply(openedAnswer(request, host, path, failure));
              });
}

} // namespace orvel
