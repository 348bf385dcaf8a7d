#include "ai/mcp_command_table.h"

#include "ai/mcp_command_layer.h"

namespace orvel {

namespace {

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
    static const McpCommandTable table;
    return table;
}

// One row per command, in protocol order; the bridge offers the same names
// as tools with "_" for ".". To carry a command out, name its family here.
McpCommandTable::McpCommandTable()
{
    const QStringList window = names({"fromTick", "toTick"});
    const QStringList page = names({"track", "fromTick", "toTick", "offset", "limit"});
    m_commands = {
        {QStringLiteral("document.summary"), {}, &McpCommandLayer::summarize},
        {QStringLiteral("document.open"), names({"path"})},
        {QStringLiteral("document.save"), names({"path"})},
        {QStringLiteral("track.read"), names({"track"})},
        {QStringLiteral("track.notes"), page},
        {QStringLiteral("track.lyrics"), page},
        {QStringLiteral("lyrics.set"), names({"track", "edits"})},
        {QStringLiteral("lyrics.normalize"), names({"track", "fromTick", "toTick", "mode", "dryRun"})},
        {QStringLiteral("notes.add"), names({"track", "notes"})},
        {QStringLiteral("notes.remove"), names({"track", "indices"})},
        {QStringLiteral("notes.update"), names({"track", "edits"})},
        {QStringLiteral("notes.tie"), names({"track", "indices"})},
        {QStringLiteral("notes.marks"), names({"track", "edits"})},
        {QStringLiteral("notes.velocity"),
         names({"track", "indices", "fromTick", "toTick", "set", "add", "ramp"})},
        {QStringLiteral("pitch.summary"), {}},
        {QStringLiteral("pitch.vibrato"), names({"indices", "fromTick", "toTick", "depthCent", "rateHz"})},
        {QStringLiteral("pitch.smooth"), names({"indices", "fromTick", "toTick", "windowSize"})},
        {QStringLiteral("pitch.flatten"), names({"indices"}) + window},
        {QStringLiteral("pitch.reset"), names({"indices"}) + window},
        {QStringLiteral("pitch.draw"), names({"points"})},
        {QStringLiteral("timing.read"), window + names({"offset", "limit"})},
        {QStringLiteral("timing.move"), names({"edits"})},
        {QStringLiteral("issues.list"), names({"offset", "limit"})},
        {QStringLiteral("issues.apply"), names({"issue", "suggestion", "category", "tick"})},
        {QStringLiteral("track.select"), names({"track"})},
        {QStringLiteral("track.mix"), names({"track", "volume", "pan", "mute", "solo"})},
        {QStringLiteral("export.musicxml"), names({"path"})},
        {QStringLiteral("export.midi"), names({"path"})},
        {QStringLiteral("sing.start"), names({"scope"})},
        {QStringLiteral("sing.status"), {}},
        {QStringLiteral("history.read"), {}},
        {QStringLiteral("edit.undo"), names({"label"})},
        {QStringLiteral("edit.redo"), names({"label"})},
        {QStringLiteral("selection.read"), {}},
        {QStringLiteral("selection.set"), names({"indices", "all", "fromTick", "toTick", "clearRange"})},
    };
    for (qsizetype row = 0; row < m_commands.size(); ++row)
        m_rows.insert(m_commands[row].name, row);
}

const McpCommandTable::Command *McpCommandTable::find(const QString &name) const
{
    const auto row = m_rows.constFind(name);
    return row == m_rows.constEnd() ? nullptr : &m_commands[*row];
}

} // namespace orvel
