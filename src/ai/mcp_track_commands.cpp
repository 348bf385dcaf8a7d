/*
 * Switches the editor to one track of the song or changes that track's mixer values. The entry
 * point first checks that the host offers the callback the command needs, then the shared command
 * layer supplies the song to one of two helpers. Both resolve the track argument before anything
 * else and refuse by throwing McpArgError. Selection acts through the host's callbacks alone,
 * while mixing edits its own copy of the song and hands that copy to the host to commit.
 */
#include "ai/mcp_track_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "base/app_language.h"

namespace orvel {

namespace {

McpJSON select(const McpRequest &request, const McpHost &host, const MusicDocument &song)
{
    const qsizetype index = McpArguments::trackArgument(request.args, song);
    // Stays empty when the host cannot report its current track; "changed" is then null instead of
    // a guess.
    std::optional<qsizetype> before;
    if (host.currentTrack) {
        before = host.currentTrack();
        host.selectTrack(index);
        // The selection is read back because the call itself reports nothing here. An empty answer
        // passes, as it does not show that another track is current.
        const std::optional<qsizetype> after = host.currentTrack();
        if (after && *after != index)
            throw McpArgError{McpError::Code::notAvailable, McpMessages::trackNotSelected(index)};
    } else {
        host.selectTrack(index);
    }
    return McpJSON::Object{
        {QStringLiteral("track"), index},
        {QStringLiteral("name"), song.tracks.at(index).name},
        {QStringLiteral("changed"), before ? McpJSON(*before != index) : McpJSON()},
    };
}

McpJSON mix(const McpRequest &request, const McpHost &host, MusicDocument song)
{
    const qsizetype index = McpArguments::trackArgument(request.args, song);
    const std::optional<double> volume = McpArguments::optionalNumber(request.args, QStringLiteral("volume"), 0.0, 1.5);
    const std::optional<double> pan = McpArguments::optionalNumber(request.args, QStringLiteral("pan"), -1.0, 1.0);
    const std::optional<bool> mute = McpArguments::optionalBool(request.args, QStringLiteral("mute"));
    const std::optional<bool> solo = McpArguments::optionalBool(request.args, QStringLiteral("solo"));
    // Presence is tested, not value, so a volume of 0 or a mute of false counts as given.
    if (!volume && !pan && !mute && !solo)
        throw McpArgError{McpError::Code::badRequest, McpMessages::mixNothingGiven()};
    const MusicTrack &before = song.tracks.at(index);
    MusicTrack after = before;
    after.volume = volume.value_or(after.volume);
    after.pan = pan.value_or(after.pan);
    after.isMuted = mute.value_or(after.isMuted);
    after.isSolo = solo.value_or(after.isSolo);
    // Values not given were copied unchanged, so exact comparison works: sending 0.8 to a track
    // already at 0.8 commits nothing.
    const bool changed = after.volume != before.volume || after.pan != before.pan ||
                         after.isMuted != before.isMuted || after.isSolo != before.isSolo;
    const QString label = AppLanguage::shared().localized(QStringLiteral("AI：ミキサーを直す"));
    McpJSON::Object result{
        {QStringLiteral("track"), index},
        {QStringLiteral("volume"), after.volume},
        {QStringLiteral("pan"), after.pan},
        {QStringLiteral("isMuted"), after.isMuted},
        {QStringLiteral("isSolo"), after.isSolo},
        {QStringLiteral("committed"), changed},
        {QStringLiteral("undoLabel"), changed ? McpJSON(label) : McpJSON()},
    };
    if (changed) {
        // `before` refers into song.tracks, so the comparison has to be finished before this
        // write.
        song.tracks[index] = std::move(after);
        host.commit(label, song);
    }
    return result;
}

} // namespace

McpResponse McpTrackCommands::run(const McpRequest &request, const McpHost &host)
{
    const bool selecting = request.command == QStringLiteral("track.select");
    if (selecting && !host.selectTrack)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotSelectTrack());
    if (!selecting && !host.commit)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotEditSong());
    return McpCommandLayer::answeringOnSong(request, host, [&](const MusicDocument &song) {
        return selecting ? select(request, host, song) : mix(request, host, song);
    });
}

} // namespace orvel
