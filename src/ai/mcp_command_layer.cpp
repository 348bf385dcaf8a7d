/*
 * Takes a request line through decoding, lookup in the command table, checks and the command
 * itself to an encoded reply. The callback forms of handleLine and dispatch do the work, and the
 * returning forms wrap them for callers that need a result at once. Commands use the answering
 * helpers, which turn a thrown McpArgError into a failure with the request's id and stack up: a
 * track edit runs on top of a song command, which runs on top of answering.
 */
#include "ai/mcp_command_layer.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_messages.h"

#include <memory>

namespace orvel {

namespace {

// The last resort when a response cannot be encoded; it is fixed text and so carries no request
// id.
const QString kFailedEncoding = QStringLiteral("{\"ok\":false}");

std::optional<McpRequest> decodeLine(const QString &line)
{
    return McpRequest::decode(line.toUtf8());
}

} // namespace

void McpCommandLayer::handleLine(const QString &line, const McpHost &host,
                                 const std::function<void(const QString &reply)> &reply)
{
    const std::optional<McpRequest> request = decodeLine(line);
    if (!request) {
        reply(encodeResponse(McpResponse::failure(std::nullopt, McpError::Code::badRequest,
                                                  McpMessages::notJSON())));
        return;
    }
    // The callback is captured by value, because a command may answer after this function has
    // returned and the caller's reference is gone.
    dispatch(*request, host,
             [reply](const McpResponse &response) { reply(encodeResponse(response)); });
}

QString McpCommandLayer::handleLine(const QString &line, const McpHost &host)
{
    // Shared with the reply, which a waiting command gives after this returned.
    auto answer = std::make_shared<std::optional<QString>>();
    handleLine(line, host, [answer](const QString &reply) { *answer = reply; });
    // Nothing waits here: a command that has not answered by now gets the notAvailable line, and
    // its later reply lands in the shared slot unread.
    return *answer ? **answer
                   : errorLine(line, McpError::Code::notAvailable, McpMessages::commandNotBuilt());
}

QString McpCommandLayer::encodeResponse(const McpResponse &response)
{
    const std::optional<QByteArray> bytes = response.encode();
    return bytes ? QString::fromUtf8(*bytes) : kFailedEncoding;
}

QString McpCommandLayer::errorLine(const QString &line, McpError::Code code, const QString &message)
{
    // Decodes the line only to recover the id, so the client can match the error to its request. A
    // line that cannot be decoded is answered without one.
    const std::optional<McpRequest> request = decodeLine(line);
    return encodeResponse(McpResponse::failure(request ? request->id : std::nullopt, code, message));
}

namespace {

// Whether the request would change the song: a dry run of a command that
// does only tells what it would change.
bool changesSong(const McpCommandTable::Command &command, const McpRequest &request)
{
    if (!command.editsSong)
        return false;
    // Only a dryRun that reads as true makes the request harmless; absent or not a Boolean, it
    // counts as a real change.
    const McpJSON *dryRun = McpArguments::find(request.args, QStringLiteral("dryRun"));
    return !(dryRun && dryRun->asBool().value_or(false));
}

} // namespace

// The checks run from the request to the state of the program: command name, argument names, song
// being read, command built. The first that fails answers, and the command runs only when all have
// passed.
void McpCommandLayer::dispatch(const McpRequest &request, const McpHost &host,
                               const McpCommandTable::Reply &reply)
{
    const auto fail = [&](McpError::Code code, const QString &message) {
        reply(McpResponse::failure(request.id, code, message));
    };
    const McpCommandTable::Command *command = commandTable().find(request.command);
    if (!command)
        return fail(McpError::Code::unknownCommand, McpMessages::unknownCommand(request.command));
    if (request.args) {
        // Gathers every unknown name first, so one reply lists them all.
        QStringList unknown;
        for (const auto &[name, value] : *request.args) {
            if (!command->arguments.contains(name))
                unknown.append(name);
        }
        if (!unknown.isEmpty())
            return fail(McpError::Code::badRequest, McpMessages::unknownArguments(unknown));
    }
    // The song read in would replace what the command changed.
    if (changesSong(*command, request) && host.isReadingSong())
        return fail(McpError::Code::notAvailable, McpMessages::songBeingRead());
    if (!command->family && !command->later)
        return fail(McpError::Code::notAvailable, McpMessages::commandNotBuilt());
    // A family answers its own McpArgErrors; one that slips through still
    // gets its code and message rather than ending the request unanswered.
    try {
        // When a command has both forms, later wins. It receives the reply callback and may call
        // it after this returns, whereas a family's response is sent at once.
        if (command->later)
            return command->later(request, host, reply);
        reply(command->family(request, host));
    } catch (const McpArgError &error) {
        fail(error.code, error.message);
    }
}

McpResponse McpCommandLayer::dispatch(const McpRequest &request, const McpHost &host)
{
    auto answer = std::make_shared<std::optional<McpResponse>>();
    dispatch(request, host, [answer](const McpResponse &response) { *answer = response; });
    return *answer ? **answer
                   : McpResponse::failure(request.id, McpError::Code::notAvailable,
                                          McpMessages::commandNotBuilt());
}

McpResponse McpCommandLayer::answering(const McpRequest &request,
                                       const std::function<McpJSON()> &body)
{
    // Only McpArgError is turned into a response; any other exception passes through to the
    // caller.
    try {
        return McpResponse::success(request.id, body());
    } catch (const McpArgError &error) {
        return McpResponse::failure(request.id, error.code, error.message);
    }
}

McpResponse McpCommandLayer::answeringOnSong(const McpRequest &request, const McpHost &host,
                                             const std::function<McpJSON(MusicDocument &song)> &body)
{
    // The song lives in this frame, so the body may change it but must not keep the reference for
    // later.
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
    // Tested before the song is fetched, so a host that cannot commit answers notAvailable even
    // when no document is open.
    if (!host.commit) {
        return McpResponse::failure(request.id, McpError::Code::notAvailable,
                                    McpMessages::cannotEditSong());
    }
    return answeringOnSong(request, host, [&](MusicDocument &song) {
        const qsizetype index = McpArguments::trackArgument(request.args, song);
        // The body gets a track object of its own beside the song, with the index telling where it
        // came from. A refusal from trackArgument is caught by answering, since this closure runs
        // inside it.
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
    // The host may leave currentTrack unset, and calling an empty function would throw; the
    // summary is then built without a current track.
    const std::optional<qsizetype> current = host.currentTrack ? host.currentTrack() : std::nullopt;
    return McpResponse::success(request.id, documentSummary(*song, current));
}

} // namespace orvel
