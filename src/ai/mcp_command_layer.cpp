#include "ai/mcp_command_layer.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_messages.h"

namespace orvel {

namespace {

const QString kFailedEncoding = QStringLiteral("{\"ok\":false}");

std::optional<McpRequest> decodeLine(const QString &line)
{
    return McpRequest::decode(line.toUtf8());
}

} // namespace

QString McpCommandLayer::handleLine(const QString &line, const McpHost &host)
{
    const std::optional<McpRequest> request = decodeLine(line);
    if (!request) {
        return encodeResponse(
            McpResponse::failure(std::nullopt, McpError::Code::badRequest, McpMessages::notJSON()));
    }
    return encodeResponse(dispatch(*request, host));
}

QString McpCommandLayer::encodeResponse(const McpResponse &response)
{
    const std::optional<QByteArray> bytes = response.encode();
    return bytes ? QString::fromUtf8(*bytes) : kFailedEncoding;
}

QString McpCommandLayer::errorLine(const QString &line, McpError::Code code, const QString &message)
{
    const std::optional<McpRequest> request = decodeLine(line);
    return encodeResponse(McpResponse::failure(request ? request->id : std::nullopt, code, message));
}

McpResponse McpCommandLayer::dispatch(const McpRequest &request, const McpHost &host)
{
    const McpCommandTable::Command *command = commandTable().find(request.command);
    if (!command) {
        return McpResponse::failure(request.id, McpError::Code::unknownCommand,
                                    McpMessages::unknownCommand(request.command));
    }
    if (request.args) {
        QStringList unknown;
        for (const auto &[name, value] : *request.args) {
            if (!command->arguments.contains(name))
                unknown.append(name);
        }
        if (!unknown.isEmpty()) {
            return McpResponse::failure(request.id, McpError::Code::badRequest,
                                        McpMessages::unknownArguments(unknown));
        }
    }
    if (!command->family) {
        return McpResponse::failure(request.id, McpError::Code::notAvailable,
                                    McpMessages::commandNotBuilt());
    }
    // A family answers its own McpArgErrors; one that slips through still
    // gets its code and message rather than ending the request unanswered.
    try {
        return command->family(request, host);
    } catch (const McpArgError &error) {
        return McpResponse::failure(request.id, error.code, error.message);
    }
}

McpResponse McpCommandLayer::answering(const McpRequest &request,
                                       const std::function<McpJSON()> &body)
{
    try {
        return McpResponse::success(request.id, body());
    } catch (const McpArgError &error) {
        return McpResponse::failure(request.id, error.code, error.message);
    }
}

McpResponse McpCommandLayer::answeringOnSong(const McpRequest &request, const McpHost &host,
                                             const std::function<McpJSON(MusicDocument &song)> &body)
{
    std::optional<MusicDocument> song = host.document();
    if (!song) {
        return McpResponse::failure(request.id, McpError::Code::noDocument,
                                    McpMessages::noDocument());
    }
    return answering(request, [&] { return body(*song); });
}

McpResponse McpCommandLayer::answeringTrackEdit(const McpRequest &request, const McpHost &host,
                                                const TrackEditBody &body)
{
    if (!host.commit) {
        return McpResponse::failure(request.id, McpError::Code::notAvailable,
                                    McpMessages::cannotEditSong());
    }
    return answeringOnSong(request, host, [&](MusicDocument &song) {
        const qsizetype index = McpArguments::trackArgument(request.args, song);
        MusicTrack track = song.tracks.at(index);
        return body(song, index, track);
    });
}

McpResponse McpCommandLayer::summarize(const McpRequest &request, const McpHost &host)
{
    const std::optional<MusicDocument> song = host.document();
    if (!song) {
        return McpResponse::failure(request.id, McpError::Code::noDocument,
                                    McpMessages::noDocument());
    }
    const std::optional<qsizetype> current = host.currentTrack ? host.currentTrack() : std::nullopt;
    return McpResponse::success(request.id, documentSummary(*song, current));
}

} // namespace orvel
