/*
 * Reads or changes the editor's note selection and loop range. run takes the current track's notes
 * and the old selection from the host, newSelection works out the wanted state from the arguments,
 * and the host is told if it differs. Since the arguments are checked while that state is built, a
 * refused request changes nothing.
 */
#include "ai/mcp_selection_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"

#include <algorithm>

namespace orvel {

namespace {

using Args = McpArguments::Args;

// Reads one end of the range and insists on it, so giving just one of the two ticks is refused.
int64_t rangeEnd(const Args &args, const QString &name, int64_t lower)
{
    if (!McpArguments::isGiven(args, name))
        throw McpArgError{McpError::Code::badRequest, McpMessages::selectionRangeHalf()};
    const std::optional<int64_t> value = McpArguments::find(args, name)->asInt();
    if (!value || *value < lower || *value > McpArguments::tickLimit)
        throw McpArgError{McpError::Code::badRequest, McpMessages::integerRange(name, lower, McpArguments::tickLimit)};
    return *value;
}

McpSelection newSelection(const Args &args, const McpSelection &old, const NoteList &notes)
{
    const auto given = [&](const char *name) { return McpArguments::isGiven(args, QString::fromLatin1(name)); };
    if (!given("indices") && !given("all") && !given("fromTick") && !given("toTick") && !given("clearRange"))
        throw McpArgError{McpError::Code::badRequest, McpMessages::selectionNothingGiven()};
    if (given("indices") && given("all"))
        throw McpArgError{McpError::Code::badRequest, McpMessages::selectionIndicesWithAll()};
    // Starting from the old state keeps whatever the request does not mention: a request with just
    // a range leaves the notes selected.
    McpSelection selection = old;
    if (given("all")) {
        // A false value is a request too: it empties the note selection.
        const bool all = *McpArguments::optionalBool(args, QStringLiteral("all"));
        selection.noteIDs.clear();
        if (all) {
            for (const NoteEvent &note : notes)
                selection.noteIDs.insert(note.id);
        }
    } else if (given("indices")) {
        selection.noteIDs.clear();
        for (const qsizetype index : McpArguments::noteIndexList(args, notes.size(), 0, QStringLiteral("選ぶ")))
            selection.noteIDs.insert(notes.at(index).id);
    }
    if (given("clearRange")) {
        const bool clear = *McpArguments::optionalBool(args, QStringLiteral("clearRange"));
        // Refused even when clearRange is false, since the two keys may not appear together.
        if (given("fromTick") || given("toTick"))
            throw McpArgError{McpError::Code::badRequest, McpMessages::selectionClearWithRange()};
        if (clear) {
            selection.loopStart = 0;
            selection.loopEnd = 0;
            selection.loopEnabled = false;
        }
    } else if (given("fromTick") || given("toTick")) {
        const int64_t from = rangeEnd(args, QStringLiteral("fromTick"), 0);
        const int64_t to = rangeEnd(args, QStringLiteral("toTick"), 1);
        if (from >= to)
            throw McpArgError{McpError::Code::badRequest, McpMessages::emptyWindow()};
        // loopEnabled keeps its value here, so setting a range does not switch the loop on.
        selection.loopStart = from;
        selection.loopEnd = to;
    }
    return selection;
}

} // namespace

McpResponse McpSelectionCommands::run(const McpRequest &request, const McpHost &host)
{
    if (!host.selection)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotSelect());
    const std::optional<MusicDocument> song = host.document();
    if (!song)
        return McpResponse::failure(request.id, McpError::Code::noDocument, McpMessages::noDocument());
    qsizetype track = host.currentTrack ? host.currentTrack().value_or(0) : 0;
    // The inner max keeps the upper bound at 0 for a song without tracks, as std::clamp needs
    // bounds in order. With three tracks, a current track of 5 becomes 2.
    track = std::clamp<qsizetype>(track, 0, std::max<qsizetype>(song->tracks.size() - 1, 0));
    const NoteList notes = song->tracks.isEmpty() ? NoteList() : song->tracks.at(track).notes;
    const McpSelection old = host.selection();
    if (request.command == QStringLiteral("selection.read"))
        return McpResponse::success(request.id, McpCommandLayer::selectionObject(old, notes, track));
    if (!host.setSelection)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotSelect());
    return McpCommandLayer::answering(request, [&]() -> McpJSON {
        const McpSelection selection = newSelection(request.args, old, notes);
        // Notes are compared as a set, so the order of the indices makes no difference.
        const bool changed = !(selection == old);
        if (changed)
            host.setSelection(selection);
        // The selection is read from the host again, so the reply shows what the host now holds.
        // The object is copied out before the temporary that owns it is destroyed.
        McpJSON::Object result = *McpCommandLayer::selectionObject(host.selection(), notes, track).asObject();
        result.emplace(QStringLiteral("changed"), changed);
        return result;
    });
}

} // namespace orvel
