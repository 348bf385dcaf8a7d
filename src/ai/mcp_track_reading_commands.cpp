/*
 * Answers three read commands about one track: a summary, a page of its notes or a page of its
 * lyrics. The summary comes from a single pass over the notes. The two paged commands share one
 * path: they collect the positions of the notes in the tick window, cut the requested page out of
 * that list and differ only in what they put in for each note. The command layer supplies the
 * song, which is not changed here.
 */
#include "ai/mcp_track_reading_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "base/unicode_text.h"

#include <algorithm>

namespace orvel {

McpJSON McpTrackReadingCommands::trackDetail(const MusicTrack &track, qsizetype index)
{
    // These stay empty for a track without notes and become null in the answer, so a real tick or
    // pitch of 0 is not confused with "none".
    std::optional<int64_t> firstTick, endTick, lowest, highest;
    int64_t emptyLyrics = 0;
    int64_t phonemeLyrics = 0;
    for (const NoteEvent &note : std::as_const(track.notes)) {
        firstTick = firstTick ? std::min(*firstTick, note.tick) : note.tick;
        // The end is the largest over all notes, not that of the last one: a note ending at tick
        // 960 followed by one ending at 720 gives 960.
        endTick = endTick ? std::max(*endTick, note.endTick()) : note.endTick();
        lowest = lowest ? std::min(*lowest, note.pitch) : note.pitch;
        highest = highest ? std::max(*highest, note.pitch) : note.pitch;
        // A lyric of nothing but whitespace counts as empty too.
        if (UnicodeText::trimmedOfWhitespace(note.lyric).isEmpty())
            ++emptyLyrics;
        if (note.lyricIsSourcePhonemes())
            ++phonemeLyrics;
    }
    return McpJSON::Object{
        {QStringLiteral("track"), index},
        {QStringLiteral("id"), McpCommandLayer::uuidText(track.id)},
        {QStringLiteral("name"), track.name},
        {QStringLiteral("voice"), track.characterName},
        {QStringLiteral("isMuted"), track.isMuted},
        {QStringLiteral("isSolo"), track.isSolo},
        {QStringLiteral("volume"), track.volume},
        {QStringLiteral("pan"), track.pan},
        {QStringLiteral("noteCount"), track.notes.size()},
        {QStringLiteral("firstTick"), McpJSON::orNull(firstTick)},
        {QStringLiteral("endTick"), McpJSON::orNull(endTick)},
        {QStringLiteral("lowestPitch"), McpJSON::orNull(lowest)},
        {QStringLiteral("highestPitch"), McpJSON::orNull(highest)},
        {QStringLiteral("emptyLyricCount"), emptyLyrics},
        {QStringLiteral("phonemeLyricCount"), phonemeLyrics},
    };
}

McpResponse McpTrackReadingCommands::run(const McpRequest &request, const McpHost &host)
{
    // The return type is spelled out because the branches return different types, McpJSON and
    // McpJSON::Object.
    return McpCommandLayer::answeringOnSong(request, host, [&](const MusicDocument &song) -> McpJSON {
        if (request.command == QStringLiteral("track.read")) {
            const qsizetype index = McpArguments::trackArgument(request.args, song);
            return trackDetail(song.tracks.at(index), index);
        }
        const bool notes = request.command == QStringLiteral("track.notes");
        const McpArguments::TrackPage page =
            notes ? McpArguments::trackPage(request.args, song, 200, 500)
                  : McpArguments::trackPage(request.args, song, 1000, 2000);
        const MusicTrack &track = song.tracks.at(page.track);
        // Rows hold positions in track.notes, while total and offset count within the window;
        // items must be looked up through rows.
        const QList<qsizetype> rows =
            McpArguments::notePositions(track, McpArguments::TickWindow{page.fromTick, page.toTick});
        const int64_t total = rows.size();
        // An offset past the end is clamped to an empty page: with total 10 and offset 25, first
        // and last are both 10, and nextOffset is null.
        const int64_t first = std::min(page.offset, total);
        const int64_t last = std::min(total, first + page.limit);
        McpJSON::Array items;
        items.reserve(size_t(last - first));
        for (int64_t row = first; row < last; ++row) {
            const qsizetype position = rows.at(row);
            if (notes)
                items.push_back(McpArguments::noteObject(track.notes.at(position), position));
            else
                items.emplace_back(track.notes.at(position).lyric);
        }
        // With total 450, offset 200 and limit 200, the page ends at 400 and nextOffset is 400;
        // the page from there reaches 450 and gets null.
        McpJSON::Object result{
            {QStringLiteral("track"), page.track},
            {QStringLiteral("trackId"), McpCommandLayer::uuidText(track.id)},
            {QStringLiteral("name"), track.name},
            {QStringLiteral("fromTick"), page.fromTick},
            {QStringLiteral("toTick"), McpJSON::orNull(page.toTick)},
            {QStringLiteral("total"), total},
            {QStringLiteral("offset"), page.offset},
            {QStringLiteral("nextOffset"), page.offset + (last - first) < total
                                               ? McpJSON(page.offset + (last - first))
                                               : McpJSON()},
        };
        if (notes) {
            result.emplace(QStringLiteral("notes"), std::move(items));
        } else {
            // Lyrics are bare strings without positions, so the first one's is given here. The
            // check keeps an empty page from reading past the end of rows.
            result.emplace(QStringLiteral("firstIndex"),
                           last > first ? McpJSON(rows.at(first)) : McpJSON());
            result.emplace(QStringLiteral("lyrics"), std::move(items));
        }
        return result;
    });
}

} // namespace orvel
