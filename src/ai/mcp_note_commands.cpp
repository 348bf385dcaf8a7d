/*
 * Adds, removes, updates, ties and marks notes of one track and sets their velocities. run() picks
 * one helper by command name; the helper checks its arguments, edits the track it is given and
 * returns an Outcome with its own answer keys and whether anything changed. run() then adds the
 * keys common to all the commands and, only on a change, moves the track into the song and commits
 * it under the command's label. Note indices in a request are positions before the edit, while
 * those answered by adding and updating are positions after sorting by tick.
 */
#include "ai/mcp_note_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "ai/mcp_note_edits.h"
#include "base/app_language.h"

namespace orvel {

namespace {

using Args = McpArguments::Args;

// A field name with its inclusive range. Adding and updating share these constants, so both refuse
// the same values with the same sentence.
struct Bounds {
    const char *field;
    int64_t lower;
    int64_t upper;
};
constexpr Bounds kTick{"tick", 0, McpArguments::tickLimit};
// The lower bound of 1 keeps notes of zero length out.
constexpr Bounds kDuration{"duration", 1, McpArguments::tickLimit};
constexpr Bounds kPitch{"pitch", 0, 127};
constexpr Bounds kVelocity{"velocity", 1, 127};

// The field of an element or row, refused with its number when it is
// missing, not an integer or out of range.
int64_t integerField(const McpJSON::Object &object, const Bounds &bounds, int64_t row)
{
    const QString name = QString::fromLatin1(bounds.field);
    const auto found = object.find(name);
    const std::optional<int64_t> value = found == object.end() ? std::nullopt : found->second.asInt();
    // The return below reads the optional without a further test, so it relies on refuse not
    // returning.
    if (!value || *value < bounds.lower || *value > bounds.upper)
        refuse(McpMessages::rowInteger(row, name, bounds.lower, bounds.upper));
    return *value;
}

// The changed flag alone decides whether run() commits; keys holds the part of the answer that is
// particular to the command.
struct Outcome {
    bool changed = false;
    McpJSON::Object keys;
};

Outcome addNotes(const Args &args, MusicDocument &song, MusicTrack &track)
{
    const McpJSON *value = McpArguments::find(args, QStringLiteral("notes"));
    const McpJSON::Array *elements = value ? value->asArray() : nullptr;
    if (!elements || elements->empty())
        refuse(McpMessages::notesMissing());
    if (qsizetype(elements->size()) > McpNoteCommands::maxAddedNotes) {
        refuse(McpMessages::perRequestMaximum(QStringLiteral("足せる"), McpNoteCommands::maxAddedNotes,
                                              McpMessages::Counter::notes),
               McpError::Code::limitExceeded);
    }
    // The limit is for the whole song, so the notes of all tracks are summed. A request that lands
    // exactly on the limit is accepted.
    qsizetype songNotes = 0;
    for (const MusicTrack &each : std::as_const(song.tracks))
        songNotes += each.notes.size();
    if (songNotes + qsizetype(elements->size()) > McpNoteCommands::maxSongNotes) {
        refuse(McpMessages::songNoteLimit(McpNoteCommands::maxSongNotes, songNotes),
               McpError::Code::limitExceeded);
    }
    const QStringList keys{QStringLiteral("tick"), QStringLiteral("duration"), QStringLiteral("pitch"),
                           QStringLiteral("lyric"), QStringLiteral("velocity")};
    // The new notes are gathered apart from the track, so a refusal at a later element leaves the
    // track without a partial addition.
    QList<NoteEvent> added;
    for (size_t i = 0; i < elements->size(); ++i) {
        const int64_t element = int64_t(i);
        const McpJSON::Object *object = (*elements)[i].asObject();
        if (!object || !McpCommandLayer::keysAllowed(keys, *object))
            refuse(McpMessages::noteElementShape(element));
        NoteEvent note;
        note.tick = integerField(*object, kTick, element);
        note.duration = integerField(*object, kDuration, element);
        note.pitch = integerField(*object, kPitch, element);
        // A missing velocity becomes 100, but one that is present must be an integer from 1 to
        // 127. A missing lyric keeps the value NoteEvent starts with.
        note.velocity = object->contains(QStringLiteral("velocity")) ? integerField(*object, kVelocity, element) : 100;
        const auto lyric = object->find(QStringLiteral("lyric"));
        if (lyric != object->end()) {
            const QString *text = lyric->second.asString();
            if (!text || !McpArguments::isAcceptableLyric(*text))
                refuse(McpMessages::noteElementLyric(element));
            note.lyric = *text;
        }
        added.append(std::move(note));
    }
    // Appended note k sits at n + k until the sort, and moved gives the new position for each old
    // one. With notes at ticks 0 and 480, one added at 240 starts at position 2 and sorts to 1, so
    // moved.at(2) is 1.
    const qsizetype n = track.notes.size();
    track.notes.append(added);
    const QList<qsizetype> moved = McpArguments::sortNotesByTick(track.notes);
    McpJSON::Array indices;
    // The indices are answered in the order of the request, not in tick order.
    for (qsizetype k = 0; k < added.size(); ++k)
        indices.emplace_back(moved.at(n + k));
    return {true, {{QStringLiteral("indices"), std::move(indices)}}};
}

Outcome removeNotes(const Args &args, MusicTrack &track)
{
    const QList<qsizetype> indices =
        McpArguments::noteIndexList(args, track.notes.size(), 1, QStringLiteral("消せる"));
    // Marking first and copying afterwards keeps every requested index valid; erasing one note at
    // a time would shift the positions behind it.
    QList<bool> removed(track.notes.size(), false);
    for (const qsizetype index : indices)
        removed[index] = true;
    NoteList kept;
    for (qsizetype i = 0; i < track.notes.size(); ++i) {
        if (!removed[i])
            kept.append(std::as_const(track.notes).at(i));
    }
    track.notes = std::move(kept);
    // Always counts as a change, because the index list is asked for with a minimum of one note.
    return {true, {{QStringLiteral("removed"), indices.size()}}};
}

Outcome updateNotes(const Args &args, MusicTrack &track)
{
    const QList<McpArguments::EditRow> rows = McpArguments::noteEditList(
        args, track.notes.size(), {QStringLiteral("tick"), QStringLiteral("duration"), QStringLiteral("pitch")},
        QStringLiteral("直せる"));
    // An empty optional means the row did not name the field, and the note then keeps its value.
    struct Change {
        std::optional<int64_t> tick, duration, pitch;
    };
    // All rows are read and range-checked before the first note is written, so a bad row refuses
    // the request with the track unchanged.
    QList<Change> changes;
    for (const McpArguments::EditRow &row : rows) {
        Change change;
        const auto read = [&](const Bounds &bounds) -> std::optional<int64_t> {
            if (!row.fields.contains(QString::fromLatin1(bounds.field)))
                return std::nullopt;
            return integerField(row.fields, bounds, row.row);
        };
        change.tick = read(kTick);
        change.duration = read(kDuration);
        change.pitch = read(kPitch);
        changes.append(change);
    }
    bool changed = false;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const NoteEvent &before = std::as_const(track.notes).at(rows[r].index);
        NoteEvent after = before;
        after.tick = changes[r].tick.value_or(after.tick);
        after.duration = changes[r].duration.value_or(after.duration);
        after.pitch = changes[r].pitch.value_or(after.pitch);
        // A row that repeats the note's present values is no change, so a request made only of
        // such rows creates no undo step.
        if (after != before) {
            changed = true;
            track.notes[rows[r].index] = std::move(after);
        }
    }
    McpJSON::Array indices;
    if (changed) {
        // The sort waits until all rows are applied, because their indices mean the old positions.
        // With ticks 0, 240 and 480, moving note 0 to tick 300 puts it second, so index 0 is
        // answered as 1.
        const QList<qsizetype> moved = McpArguments::sortNotesByTick(track.notes);
        for (const McpArguments::EditRow &row : rows)
            indices.emplace_back(moved.at(row.index));
    } else {
        // Nothing was written or sorted, so the requested indices still hold.
        for (const McpArguments::EditRow &row : rows)
            indices.emplace_back(row.index);
    }
    return {changed, {{QStringLiteral("indices"), std::move(indices)}}};
}

Outcome tieNotes(const Args &args, const MusicDocument &song, MusicTrack &track)
{
    // A tie needs two notes or more, hence the minimum of 2.
    const QList<qsizetype> indices =
        McpArguments::noteIndexList(args, track.notes.size(), 2, QStringLiteral("結べる"));
    // The tolerance is derived from the song's ppq, so it follows the resolution in which the
    // ticks are counted.
    const McpNoteEdits::TieResult tie =
        McpNoteEdits::tieNotes(track.notes, indices, McpNoteEdits::tieTolerance(song.ppq));
    McpJSON::Array answered;
    for (const qsizetype index : tie.indices)
        answered.emplace_back(index);
    McpJSON::Array dropped;
    // Lyrics given up by the tie go back to the client with their positions, so the lost text can
    // be seen.
    for (const auto &[position, lyric] : tie.droppedLyrics) {
        dropped.push_back(McpJSON::Object{{QStringLiteral("index"), position}, {QStringLiteral("lyric"), lyric}});
    }
    return {tie.merged > 0 || tie.slurred > 0,
            {{QStringLiteral("merged"), tie.merged},
             {QStringLiteral("slurred"), tie.slurred},
             {QStringLiteral("indices"), std::move(answered)},
             {QStringLiteral("droppedLyrics"), std::move(dropped)}}};
}

Outcome setMarks(const Args &args, MusicTrack &track)
{
    const QString slur = QStringLiteral("slurToNext");
    const QString breath = QStringLiteral("breathAfter");
    const QList<McpArguments::EditRow> rows =
        McpArguments::noteEditList(args, track.notes.size(), {slur, breath}, QStringLiteral("直せる"));
    // The first of each pair is the slur and the second the breath. An empty optional leaves the
    // mark alone, while false clears it.
    QList<std::pair<std::optional<bool>, std::optional<bool>>> marks;
    for (const McpArguments::EditRow &row : rows) {
        const std::optional<bool> slurs = McpArguments::optionalFlag(row.fields, slur, row.row);
        const std::optional<bool> breathes = McpArguments::optionalFlag(row.fields, breath, row.row);
        marks.append({slurs, breathes});
    }
    int64_t changed = 0;
    // Marks do not affect tick order, so unlike updateNotes there is no sort and the indices stay
    // as they are.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const NoteEvent &before = std::as_const(track.notes).at(rows[r].index);
        NoteEvent after = before;
        after.slurToNext = marks[r].first.value_or(after.slurToNext);
        after.hasBreathAfter = marks[r].second.value_or(after.hasBreathAfter);
        if (after != before) {
            ++changed;
            track.notes[rows[r].index] = std::move(after);
        }
    }
    return {changed > 0, {{QStringLiteral("changed"), changed}}};
}

Outcome setVelocities(const Args &args, MusicTrack &track)
{
    // The plan holds the final velocity for each position, so the loop only writes. It reports
    // matched and changed separately, as a matched note need not need a new value.
    const McpNoteEdits::VelocityPlan plan = McpNoteEdits::velocityPlan(args, track, track.notes.size());
    for (const auto &[position, velocity] : plan.changes)
        track.notes[position].velocity = velocity;
    McpJSON::Object keys{{QStringLiteral("matched"), plan.matched},
                         {QStringLiteral("changed"), plan.changes.size()}};
    // The key appears only when the plan has set a value for it; otherwise the answer leaves it
    // out.
    if (plan.clamped)
        keys.emplace(QStringLiteral("clamped"), *plan.clamped);
    return {!plan.changes.isEmpty(), std::move(keys)};
}

} // namespace

McpResponse McpNoteCommands::run(const McpRequest &request, const McpHost &host)
{
    const auto edit = [&](MusicDocument &song, qsizetype index, MusicTrack &track) -> McpJSON {
        const QString &command = request.command;
        Outcome outcome;
        QString labelKey;
        if (command == QStringLiteral("notes.add")) {
            outcome = addNotes(request.args, song, track);
            labelKey = QStringLiteral("AI：音符を足す");
        } else if (command == QStringLiteral("notes.remove")) {
            outcome = removeNotes(request.args, track);
            labelKey = QStringLiteral("AI：音符を消す");
        } else if (command == QStringLiteral("notes.update")) {
            outcome = updateNotes(request.args, track);
            labelKey = QStringLiteral("AI：音符を直す");
        } else if (command == QStringLiteral("notes.tie")) {
            outcome = tieNotes(request.args, song, track);
            labelKey = QStringLiteral("AI：音符を結ぶ");
        } else if (command == QStringLiteral("notes.velocity")) {
            outcome = setVelocities(request.args, track);
            labelKey = QStringLiteral("AI：強さを直す");
        } else {
            // Every command name not matched above ends here, so a new note command needs its own
            // branch before this one.
            outcome = setMarks(request.args, track);
            labelKey = QStringLiteral("AI：スラーと息継ぎを直す");
        }
        const QString label = AppLanguage::shared().localized(labelKey);
        McpJSON::Object result = std::move(outcome.keys);
        // insert_or_assign lets these common keys replace any key of the same name that a helper
        // put in.
        result.insert_or_assign(QStringLiteral("track"), index);
        // The note count has to be read before the track is moved into the song below.
        result.insert_or_assign(QStringLiteral("noteCount"), track.notes.size());
        result.insert_or_assign(QStringLiteral("committed"), outcome.changed);
        result.insert_or_assign(QStringLiteral("undoLabel"), outcome.changed ? McpJSON(label) : McpJSON());
        // Without a change neither the song nor the undo history is touched, and the answer
        // carries committed false.
        if (outcome.changed) {
            song.tracks[index] = std::move(track);
            host.commit(label, song);
        }
        return result;
    };
    return McpCommandLayer::answeringTrackEdit(request, host, edit);
}

} // namespace orvel
