/*
 * Saves the open song to a new file and reports its path. The steps run from path to encoding to
 * writing, so a refused path or a failed encoding ends the command before a file is made.
 */
#include "ai/mcp_save_command.h"

#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "ai/mcp_output_file.h"
#include "model/song_file.h"

namespace orvel {

McpResponse McpSaveCommand::run(const McpRequest &request, const McpHost &host)
{
    if (!host.didSave)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotSave());
    return McpCommandLayer::answeringOnSong(request, host, [&](const MusicDocument &song) -> McpJSON {
        const QString wanted = McpOutputFile::outputPath(request, host, McpOutputFile::fileBaseName(song.title),
                                                         QStringLiteral("rkproj"), McpMessages::saveExtension());
        const SongFileWriteResult encoded = SongFile::write(song);
        if (!encoded.ok())
            throw McpArgError{McpError::Code::ioError, McpMessages::saveFailed(encoded.error->description())};
        const McpOutputFile::Written written =
            McpOutputFile::writeWithoutOverwriting(encoded.bytes, wanted, QLatin1Char(' '));
        // An empty path is the sign of failure; the host must not hear of a save before this
        // check.
        if (written.path.isEmpty())
            throw McpArgError{McpError::Code::ioError, McpMessages::saveFailed(written.error)};
        host.didSave(written.path);
        // If "Song.rkproj" is taken, the file becomes "Song 2.rkproj" and renamed is true.
        return McpJSON::Object{{QStringLiteral("path"), written.path},
                               {QStringLiteral("renamed"), written.path != wanted}};
    });
}

} // namespace orvel
