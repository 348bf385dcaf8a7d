// The result objects and argument checks that several command families share.
#include "ai/mcp_command_layer.h"

#include "ai/mcp_messages.h"

namespace orvel {

// One pass over the tracks fills the track list and the total together, so noteCount equals the
// sum of the noteCount values inside tracks. Two tracks of 3 and 5 notes give trackCount 2 and
// noteCount 8; a song without tracks gives an empty list and 0.
McpJSON McpCommandLayer::documentSummary(const MusicDocument &song,
                                         std::optional<qsizetype> currentTrack)
{
    McpJSON::Array tracks;
    tracks.reserve(size_t(song.tracks.size()));
    qsizetype noteCount = 0;
    for (const MusicTrack &track : song.tracks) {
        tracks.push_back(trackObject(track));
        noteCount += track.notes.size();
    }
    return McpJSON::Object{
        {QStringLiteral("title"), song.title},
        {QStringLiteral("ppq"), song.ppq},
        {QStringLiteral("trackCount"), song.tracks.size()},
        {QStringLiteral("noteCount"), noteCount},
        {QStringLiteral("tempoCount"), song.tempoMap.size()},
        {QStringLiteral("currentTrack"), McpJSON::orNull(currentTrack)},
        {QStringLiteral("tracks"), std::move(tracks)},
    };
}

McpJSON McpCommandLayer::trackObject(const MusicTrack &track)
{
    return McpJSON::Object{
        {QStringLiteral("id"), uuidText(track.id)},
        {QStringLiteral("name"), track.name},
        {QStringLiteral("noteCount"), track.notes.size()},
        {QStringLiteral("isMuted"), track.isMuted},
        {QStringLiteral("isSolo"), track.isSolo},
        {QStringLiteral("volume"), track.volume},
        {QStringLiteral("pan"), track.pan},
    };
}

// canUndo and canRedo are derived from the same lists that are written out, so a flag cannot
// disagree with its labels.
McpJSON McpCommandLayer::historyObject(const QStringList &undo, const QStringList &redo)
{
    const auto labels = [](const QStringList &list) {
        McpJSON::Array array;
        for (const QString &label : list)
            array.emplace_back(label);
        return array;
    };
    return McpJSON::Object{
        {QStringLiteral("undo"), labels(undo)},
        {QStringLiteral("redo"), labels(redo)},
        {QStringLiteral("canUndo"), !undo.isEmpty()},
        {QStringLiteral("canRedo"), !redo.isEmpty()},
    };
}

McpJSON McpCommandLayer::selectionObject(const McpSelection &selection, const NoteList &notes,
                                         qsizetype track)
{
    McpJSON::Array indices;
    // Walking the notes instead of the id set makes the positions ascend and leaves out selected
    // ids that this list does not hold. With the ids of the notes at 4 and 1 selected, plus one id
    // from elsewhere, the result is [1, 4].
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (selection.noteIDs.contains(notes.at(i).id))
            indices.emplace_back(i);
    }
    // Taken before indices is moved into the result below; after the move its size could no longer
    // be relied on.
    const qsizetype count = qsizetype(indices.size());
    McpJSON range;
    if (selection.hasRange()) {
        range = McpJSON::Object{{QStringLiteral("fromTick"), selection.loopStart},
                                {QStringLiteral("toTick"), selection.loopEnd}};
    }
    return McpJSON::Object{
        {QStringLiteral("track"), track},
        {QStringLiteral("indices"), std::move(indices)},
        {QStringLiteral("count"), count},
        {QStringLiteral("range"), std::move(range)},
        {QStringLiteral("loopEnabled"), selection.loopEnabled},
    };
}

QString McpCommandLayer::uuidText(const QUuid &id)
{
    // QUuid writes its hex digits in lower case, hence the conversion.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

bool McpCommandLayer::isGiven(const QString &name, const std::optional<McpJSON::Object> &args)
{
    if (!args)
        return false;
    const auto found = args->find(name);
    // An explicit null counts as not given, so {"track": null} and an object without "track" are
    // treated alike.
    return found != args->end() && !found->second.isNull();
}

// An empty object passes, and a missing name is not noticed: a caller that requires a key has to
// test for it separately.
bool McpCommandLayer::keysAllowed(const QStringList &names, const McpJSON::Object &object)
{
    for (const auto &[key, value] : object) {
        if (!names.contains(key))
            return false;
    }
    return true;
}

// The checks run from shape to integer to range to duplicate, and the first that fails decides the
// error. One list needs one `seen` set passed to all its rows, or repeats across rows go
// unnoticed.
McpCommandLayer::EditRow McpCommandLayer::readEditRow(int64_t row, const McpJSON &value,
                                                      const QStringList &fieldNames,
                                                      const QString &rowPattern,
                                                      qsizetype noteCount, QSet<int64_t> &seen)
{
    const QString indexKey = QStringLiteral("index");
    const McpJSON::Object *fields = value.asObject();
    // The null test comes first because the later tests dereference fields. Keys are unique, so
    // two or more of them, with "index" present and the rest allowed, prove at least one field to
    // change: {"index": 3} alone has size 1 and is refused.
    if (!fields || fields->size() < 2 || !fields->contains(indexKey) ||
        !keysAllowed(fieldNames + QStringList{indexKey}, *fields)) {
        throw McpArgError{McpError::Code::badRequest, McpMessages::editRowShape(row, rowPattern)};
    }
    const std::optional<int64_t> index = fields->at(indexKey).asInt();
    if (!index)
        throw McpArgError{McpError::Code::badRequest, McpMessages::editRowIndexNotInteger(row)};
    // With 4 notes, 0 to 3 pass while -1 and 4 are notFound. In an empty track no index passes.
    if (*index < 0 || *index >= noteCount)
        throw McpArgError{McpError::Code::notFound, McpMessages::noteNotFound(*index, noteCount)};
    if (seen.contains(*index))
        throw McpArgError{McpError::Code::badRequest, McpMessages::duplicateIndex(*index)};
    // Reached only by an index that passed every check, so a refused row leaves the set as it was.
    seen.insert(*index);
    return EditRow{row, *index, *fields};
}

bool McpCommandLayer::noteOrder(const NoteList &notes, qsizetype a, qsizetype b)
{
    const int64_t tickA = notes.at(a).tick;
    const int64_t tickB = notes.at(b).tick;
    // Two different positions never compare equal, so even an unstable sort gives one fixed order.
    // With tick 480 at both 2 and 5, position 2 comes first; a position compared with itself gives
    // false, as a sort requires.
    return tickA < tickB || (tickA == tickB && a < b);
}

} // namespace orvel
