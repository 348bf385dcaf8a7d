/*
 * Describes the tools that add, delete, move, join and mark notes; nothing is edited here. They
 * name notes by their index from track_notes, except notes_add, which creates them. Adding,
 * removing, updating and tying can shift indices, so a caller has to use the returned positions or
 * read the track again, while marks and velocity leave indices alone. By their texts, each call is
 * one undo step.
 */
#include "tool_groups.h"
#include "tool_schema.h"

namespace orvel_mcp {

namespace {

using schema::kMaxTick;

Json trackOnly() { return McpBridgeTool::trackProperty(); }

McpBridgeTool notesAdd()
{
    // tick and duration are bounded separately, so a note's end can reach 536,870,910, which still
    // fits a 32-bit int. A duration of 0 is refused. The default velocity of 100 stands in the
    // text alone, as these schemas carry no default keyword.
    const Json note = schema::object({
        {"tick", schema::integer(0, kMaxTick), true},
        {"duration", schema::integer(1, kMaxTick), true},
        {"pitch", schema::integer(0, 127), true},
        {"velocity", schema::integer(1, 127)},
        {"lyric", schema::lyric()},
    });
    return {"notes_add", "notes.add",
            "Add notes to one track. tick and duration are in ticks (480 per quarter note); pitch is a MIDI "
            "note number (60 = C4); velocity defaults to 100; lyric is optional. Up to 500 notes per call. "
            "The track is then re-sorted by start tick, so existing note indices may shift: the returned "
            "indices are the new positions of the added notes, in the order given. All notes are checked "
            "first: if any is invalid, nothing changes. The whole call is one undo step in Orvel.",
            false,
            schema::object({
                {"track", trackOnly(), true},
                {"notes", schema::array(note, 1, 500), true},
            })};
}

// Indices refer to the track as it was before the call. Deleting 2 and 5 from eight notes turns 3
// into 2, 4 into 3, 6 into 4 and 7 into 5. indexList refuses a repeated index.
McpBridgeTool notesRemove()
{
    return {"notes_remove", "notes.remove",
            "Delete notes from one track, named by their index from track_notes. Up to 2000 notes per "
            "call. After the call the remaining notes close up, so indices after a deleted note shift "
            "down: read track_notes again before further edits. If any index is invalid, nothing changes. "
            "The whole call is one undo step in Orvel.",
            false,
            schema::object({
                {"track", trackOnly(), true},
                {"indices", schema::indexList(1, 2000), true},
            })};
}

McpBridgeTool notesUpdate()
{
    // The minimum of 2 properties enforces "at least one of tick, duration and pitch": index is
    // required and fills one place, and unknown keys are refused. {"index": 3} fails, {"index": 3,
    // "pitch": 60} passes.
    const Json edit = schema::object(
        {
            {"index", schema::integer(0), true},
            {"tick", schema::integer(0, kMaxTick)},
            {"duration", schema::integer(1, kMaxTick)},
            {"pitch", schema::integer(0, 127)},
        },
        2);
    return {"notes_update", "notes.update",
            "Move or resize notes in one track, named by their index from track_notes. Each edit gives the "
            "index and at least one of tick, duration and pitch. Up to 2000 notes per call. The track is "
            "then re-sorted by start tick: the returned indices are the new positions of the edited notes, "
            "in the order given. All edits are checked first: if any is invalid, nothing changes. The whole "
            "call is one undo step in Orvel.",
            false,
            schema::object({
                {"track", trackOnly(), true},
                {"edits", schema::array(edit, 1, 2000), true},
            })};
}

// At 480 ticks per quarter note the allowed gap is 7.5 ticks, so a note starting 7 ticks after the
// previous end is joined and one starting 8 ticks after is not. If notes 1, 2 and 3 follow each
// other and the first two share a pitch, 2 is merged into 1 and the result is 1, 1, 2.
McpBridgeTool notesTie()
{
    return {"notes_tie", "notes.tie",
            R"~(Tie or slur notes in one track, named by their index from track_notes (at least 2). Taken in start-tick order, each named note that starts where the previous named note ends (a gap of up to 1/64 of a quarter note is allowed) is joined to it: notes of the same pitch become one longer note, which keeps the first note's lyric and the slur and breath marks of whichever note ends last; notes of different pitch are slurred, and the breath mark between them is removed, exactly as Orvel's Tie command does. Up to 2000 notes per call. Joined notes are removed, so indices after them shift down. Returns the new index of each named note in the order given (a removed note gets the index of the note it was joined into), and droppedLyrics lists the lyrics of removed notes (by their index before the call) other than empty and "ー". If any index is invalid, nothing changes. The whole call is one undo step in Orvel.)~",
            false,
            schema::object({
                {"track", trackOnly(), true},
                {"indices", schema::indexList(2, 2000), true},
            })};
}

McpBridgeTool notesMarks()
{
    // Again index plus at least one mark. Leaving a mark out differs from false, which clears it:
    // {"index": 4, "slurToNext": false} asks nothing about the breath mark.
    const Json edit = schema::object(
        {
            {"index", schema::integer(0), true},
            {"slurToNext", schema::boolean()},
            {"breathAfter", schema::boolean()},
        },
        2);
    return {"notes_marks", "notes.marks",
            "Set or clear the slur and breath marks of notes in one track, named by their index from "
            "track_notes. slurToNext true slurs the note into the next one; breathAfter true puts a breath "
            "after the note. Each edit gives the index and at least one of the two. Up to 2000 notes per "
            "call. Indices do not change. All edits are checked first: if any is invalid, nothing changes. "
            "The whole call is one undo step in Orvel.",
            false,
            schema::object({
                {"track", trackOnly(), true},
                {"edits", schema::array(edit, 1, 2000), true},
            })};
}

// Two rules stand in the text alone, because the schema keywords used here cannot express them:
// exactly one of set, add and ramp, and no tick range together with indices. All of these are
// therefore optional in the schema.
McpBridgeTool notesVelocity()
{
    // The ramp follows start ticks, not note count. From 40 to 100 over notes at ticks 0, 480 and
    // 1920, the middle note lies a quarter of the way along and gets 55.
    const Json ramp = schema::object({
        {"from", schema::integer(1, 127), true},
        {"to", schema::integer(1, 127), true},
    });
    return {"notes_velocity", "notes.velocity",
            "Change the velocity (loudness, 1-127) of notes in one track: either the notes named by indices "
            "from track_notes, or the notes that start in [fromTick, toTick) (the whole track when indices, "
            "fromTick and toTick are all omitted). Give exactly one of: set (every note gets this "
            "velocity); add (added to each note's velocity and kept within 1-127, and clamped counts the "
            "notes that hit a limit); ramp {from, to} (a crescendo or diminuendo: velocity changes in a "
            "straight line with start tick, from the first note to the last). Indices do not change. "
            "Returns how many notes matched and how many changed. The whole call is one undo step in Orvel.",
            false,
            schema::object({
                {"track", trackOnly(), true},
                {"indices", schema::indexList(1, 2000)},
                {"fromTick",
                 schema::integer(0, nullptr, "Only notes that start at or after this tick (default 0). Not with indices.")},
                {"toTick",
                 schema::integer(1, nullptr, "Only notes that start before this tick (optional). Not with indices.")},
                {"set", schema::integer(1, 127)},
                {"add", schema::integer(-126, 126)},
                {"ramp", ramp},
            })};
}

} // namespace

// Table order again; a builder left out of this list is not part of the group.
std::vector<McpBridgeTool> noteTools()
{
    return {notesAdd(), notesRemove(), notesUpdate(), notesTie(), notesMarks(), notesVelocity()};
}

} // namespace orvel_mcp
