/*
 * Exports the open song as MusicXML or MIDI and reports where it went. The target path is settled
 * first, then the bytes are built in memory, and only then is the file written, so a failed
 * conversion writes nothing. Errors thrown inside the body become failed replies through
 * answeringOnSong.
 */
#include "ai/mcp_export_commands.h"

#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "ai/mcp_output_file.h"
#include "import/midi/midi_file_writer.h"
#include "synthesis/musicxml_exporter.h"

namespace orvel {

namespace {

qsizetype tracksWithNotes(const MusicDocument &song)
{
    qsizetype count = 0;
    for (const MusicTrack &track : song.tracks)
        count += track.notes.isEmpty() ? 0 : 1;
    return count;
}

} // namespace

McpResponse McpExportCommands::run(const McpRequest &request, const McpHost &host)
{
    // Tested before the song is looked at, so a host that cannot export answers notAvailable even
    // when no song is open.
    if (!host.exportAllowed)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotExport());
    // Any other command name takes the MIDI branch.
    const bool musicXML = request.command == QStringLiteral("export.musicxml");
    return McpCommandLayer::answeringOnSong(request, host, [&](const MusicDocument &song) -> McpJSON {
        QString base = McpOutputFile::fileBaseName(song.title);
        // Only MusicXML names lose their spaces, both the ASCII and the full-width one: a base of
        // "My Song" becomes "My_Song", but stays as it is for MIDI.
        if (musicXML)
            base.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QChar(0x3000), QLatin1Char('_'));
        const QString wanted =
            musicXML ? McpOutputFile::outputPath(request, host, base, QStringLiteral("musicxml"),
                                                 McpMessages::musicXMLExtension())
                     : McpOutputFile::outputPath(request, host, base, QStringLiteral("mid"),
                                                 McpMessages::midiExtension());
        // The callback may be unset or may return no track; both fall back to track 0.
        const qsizetype preferred = (host.currentTrack ? host.currentTrack() : std::nullopt).value_or(0);
        McpJSON::Object result;
        QByteArray bytes;
        if (musicXML) {
            // The unmute candidate is asked for only when there is no singing track.
            std::optional<qsizetype> chosen = song.singingTrackIndex(preferred);
            if (!chosen)
                chosen = song.unmuteCandidateIndex(preferred);
            if (chosen) {
                const QString &name = song.tracks.at(*chosen).name;
                bytes = MusicXMLExporter::exportDocument(song.documentWithTrack(*chosen)).toUtf8();
                result.emplace(QStringLiteral("track"), *chosen);
                result.emplace(QStringLiteral("trackName"), name);
                result.emplace(QStringLiteral("tracksWritten"), 1);
                // The muted note takes precedence over the one about several tracks. With a single
                // track of notes that is not muted, the reply has no "note" key.
                if (song.allNoteTracksMuted())
                    result.emplace(QStringLiteral("note"), McpMessages::allTracksMutedNote(name));
                else if (tracksWithNotes(song) >= 2)
                    result.emplace(QStringLiteral("note"), McpMessages::sungTrackNote(name));
            } else {
                // Without a candidate the whole song is written, and track and trackName are null.
                bytes = MusicXMLExporter::exportDocument(song).toUtf8();
                result.emplace(QStringLiteral("track"), McpJSON());
                result.emplace(QStringLiteral("trackName"), McpJSON());
                result.emplace(QStringLiteral("tracksWritten"), song.tracks.size());
            }
        } else {
            const MIDIWriteResult midi = MIDIFileWriter::write(song);
            if (!midi.ok())
                throw McpArgError{McpError::Code::ioError, McpMessages::exportFailed(midi.error->localizedDescription())};
            bytes = *midi.bytes;
            result.emplace(QStringLiteral("tracksWritten"), song.tracks.size());
        }
        const McpOutputFile::Written written = McpOutputFile::writeWithoutOverwriting(
            bytes, wanted, musicXML ? QLatin1Char('_') : QLatin1Char(' '));
        // An empty path is the sign that writing failed.
        if (written.path.isEmpty())
            throw McpArgError{McpError::Code::ioError, McpMessages::exportFailed(written.error)};
        result.emplace(QStringLiteral("path"), written.path);
        // The name may differ from the wanted one to avoid overwriting, so clients should go by
        // "path".
        result.emplace(QStringLiteral("renamed"), written.path != wanted);
        result.emplace(QStringLiteral("bytes"), bytes.size());
        return result;
    });
}

} // namespace orvel
