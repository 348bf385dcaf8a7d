/*
 * Holds the list of commands the channel accepts and finds one by its name. The constructor works
 * in three steps that depend on each other: it fills the rows, indexes each name to its row
 * position, then uses that index to flag the commands that edit the song. Lookups go through the
 * same index and hand out pointers into the list, which stay valid because the shared table is
 * const and lives until the program ends.
 */
#include "ai/mcp_command_table.h"

#include "ai/mcp_command_layer.h"
#include "ai/mcp_export_commands.h"
#include "ai/mcp_history_commands.h"
#include "ai/mcp_issue_commands.h"
#include "ai/mcp_lyric_commands.h"
#include "ai/mcp_note_commands.h"
#include "ai/mcp_open_command.h"
#include "ai/mcp_pitch_commands.h"
#include "ai/mcp_save_command.h"
#include "ai/mcp_selection_commands.h"
#include "ai/mcp_sing_commands.h"
#include "ai/mcp_timing_commands.h"
#include "ai/mcp_track_commands.h"
#include "ai/mcp_track_reading_commands.h"

namespace orvel {

namespace {

// Each byte becomes one character, so the literals given here must stay within Latin-1; the
// argument names below are plain ASCII.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromLatin1(name));
    return result;
}

} // namespace

const McpCommandTable &McpCommandTable::shared()
{
    // The language initialises a function-local static once, even when several threads make the
    // first call together, so no lock is needed here.
    static const McpCommandTable table;
    return table;
}

// One row per command, in protocol order; the bridge offers the same names
// as tools with "_" for ".". To carry a command out, name its family here.
McpCommandTable::McpCommandTable()
{
    // These two lists are shared by rows that take the same tick window or paging arguments, so a
    // name added here is accepted by all of those rows. Joining with + builds a new list and
    // leaves window itself unchanged.
    const QStringList window = names({"fromTick", "toTick"});
    const QStringList page = names({"track", "fromTick", "toTick", "offset", "limit"});
    // The fields are filled by position: name, arguments, family, later, editsSong. Those left out
    // keep their defaults, which is why document.open needs an explicit nullptr for family to
    // reach the later slot. Argument names must be complete, since a name that is absent from its
    // row is refused before the family runs.
    m_commands = {
        {QStringLiteral("document.summary"), {}, &McpCommandLayer::summarize},
        {QStringLiteral("document.open"), names({"path", "replaceEdits"}), nullptr, &McpOpenCommand::start},
        {QStringLiteral("document.save"), names({"path"}), &McpSaveCommand::run},
        {QStringLiteral("track.read"), names({"track"}), &McpTrackReadingCommands::run},
        {QStringLiteral("track.notes"), page, &McpTrackReadingCommands::run},
        {QStringLiteral("track.lyrics"), page, &McpTrackReadingCommands::run},
        {QStringLiteral("lyrics.set"), names({"track", "edits"}), &McpLyricCommands::run},
        {QStringLiteral("lyrics.normalize"), names({"track", "fromTick", "toTick", "mode", "dryRun"}), &McpLyricCommands::run},
        {QStringLiteral("notes.add"), names({"track", "notes"}), &McpNoteCommands::run},
        {QStringLiteral("notes.remove"), names({"track", "indices"}), &McpNoteCommands::run},
        {QStringLiteral("notes.update"), names({"track", "edits"}), &McpNoteCommands::run},
        {QStringLiteral("notes.tie"), names({"track", "indices"}), &McpNoteCommands::run},
        {QStringLiteral("notes.marks"), names({"track", "edits"}), &McpNoteCommands::run},
        {QStringLiteral("notes.velocity"),
         names({"track", "indices", "fromTick", "toTick", "set", "add", "ramp"}), &McpNoteCommands::run},
        {QStringLiteral("pitch.summary"), {}, &McpPitchCommands::run},
        {QStringLiteral("pitch.vibrato"), names({"indices", "fromTick", "toTick", "depthCent", "rateHz"}), &McpPitchCommands::run},
        {QStringLiteral("pitch.smooth"), names({"indices", "fromTick", "toTick", "windowSize"}), &McpPitchCommands::run},
        {QStringLiteral("pitch.flatten"), names({"indices"}) + window, &McpPitchCommands::run},
        {QStringLiteral("pitch.reset"), names({"indices"}) + window, &McpPitchCommands::run},
        {QStringLiteral("pitch.draw"), names({"points"}), &McpPitchCommands::run},
        {QStringLiteral("timing.read"), window + names({"offset", "limit"}), &McpTimingCommands::run},
        {QStringLiteral("timing.move"), names({"edits"}), &McpTimingCommands::run},
        {QStringLiteral("issues.list"), names({"offset", "limit"}), &McpIssueCommands::run},
        {QStringLiteral("issues.apply"), names({"issue", "suggestion", "category", "tick"}), &McpIssueCommands::run},
        {QStringLiteral("track.select"), names({"track"}), &McpTrackCommands::run},
        {QStringLiteral("track.mix"), names({"track", "volume", "pan", "mute", "solo"}), &McpTrackCommands::run},
        {QStringLiteral("export.musicxml"), names({"path"}), &McpExportCommands::run},
        {QStringLiteral("export.midi"), names({"path"}), &McpExportCommands::run},
        {QStringLiteral("sing.start"), names({"scope", "replaceEdits"}), &McpSingCommands::run},
        {QStringLiteral("sing.status"), {}, &McpSingCommands::run},
        {QStringLiteral("history.read"), {}, &McpHistoryCommands::run},
        {QStringLiteral("edit.undo"), names({"label"}), &McpHistoryCommands::run},
        {QStringLiteral("edit.redo"), names({"label"}), &McpHistoryCommands::run},
        {QStringLiteral("selection.read"), {}, &McpSelectionCommands::run},
        {QStringLiteral("selection.set"), names({"indices", "all", "fromTick", "toTick", "clearRange"}), &McpSelectionCommands::run},
    };
    // The index stores positions, so it has to be built after the list is complete and in its
    // final order. Were a name listed twice, the later row would replace the earlier one here. The
    // flag loop that follows needs names that match a row exactly: value() returns 0 for an
    // unknown key, which would flag the first row, document.summary. A new command that changes
    // the song must be added to that loop too, or it will not wait while another song is read in.
    for (qsizetype row = 0; row < m_commands.size(); ++row)
        m_rows.insert(m_commands[row].name, row);
    // What a song read in would replace. Reading commands, the selection,
    // the current track and saving or exporting the song as it is go on.
    for (const char *name :
         {"lyrics.set", "lyrics.normalize", "notes.add", "notes.remove", "notes.update", "notes.tie",
          "notes.marks", "notes.velocity", "pitch.vibrato", "pitch.smooth", "pitch.flatten",
          "pitch.reset", "pitch.draw", "timing.move", "issues.apply", "track.mix", "sing.start",
          "edit.undo", "edit.redo"})
        m_commands[m_rows.value(QString::fromLatin1(name))].editsSong = true;
}

// The caller must test for nullptr before using the result. "notes.add" is found at position 8 and
// gives the address of that row, while "Notes.Add" gives nullptr.
const McpCommandTable::Command *McpCommandTable::find(const QString &name) const
{
    const auto row = m_rows.constFind(name);
    return row == m_rows.constEnd() ? nullptr : &m_commands[*row];
}

} // namespace orvel
