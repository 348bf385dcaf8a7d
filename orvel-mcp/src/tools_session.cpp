/*
 * Builds the descriptors through which a client reads and changes a running Orvel session: its
 * issues, mixer, exports, synthesis, undo history and selection. Nothing here carries out a
 * command. Each builder pairs a public tool name with a dotted method name, the text the client
 * reads, a flag and an argument schema, and sessionTools() gathers the results. Several tools
 * depend on an earlier read: indices, labels and ticks come from a list that later edits can
 * shift, so the texts spell out the order of calls. The builders share no mutable state.
 */
#include "tool_groups.h"
#include "tool_schema.h"

namespace orvel_mcp {

namespace {

using schema::kMaxTick;

// Shared by track_select and track_mix so that both count tracks from 0 in the same words. The
// upper bound is left open because the number of tracks depends on the song.
Json trackIndex() { return schema::integer(0, nullptr, "Track index from document_summary."); }

// Paging rests on the caller passing nextOffset back. With 250 issues and the default limit, the
// calls use offsets 0, 100 and 200, and the last returns 50.
McpBridgeTool issuesList()
{
    // The flag after the text is true just for tools whose text says Read-only; keep the two in
    // step. The limit of 500 stands in both the text and the schema, while the defaults 0 and 100
    // are told to the client only in words, so a change to either must reach the text.
    return {"issues_list", "issues.list",
            "Read the problems Orvel finds in the song, the same list as Orvel's Issues window (empty "
            "lyrics, unreadable characters, notes out of the voice's range, overlapping notes, phrases too "
            "long to sing, tempo and time signature problems, import notices and more). Each issue has index "
            "(its position in this list), severity (error: synthesis will fail; warning: it will sound "
            "worse; info: a hint), category, message and detail in Orvel's display language, track, tick, "
            "endTick for ranges, noteIndex (the note's index from track_notes) when it is about one note, "
            "and suggestions: the fixes Orvel offers, each with index, label and applicable (false for "
            "suggestions that do not change the song). The list changes whenever the song changes. Returns "
            "at most 500 issues per call; when nextOffset is not null, call again with offset = nextOffset. "
            "Read-only.",
            true,
            schema::object({
                {"offset", schema::integer(0, nullptr, "Skip this many issues (default 0).")},
                {"limit", schema::integer(1, 500, "Maximum number returned (default 100).")},
            })};
}

// An index alone cannot identify an issue, because a fix may shift the list. After issue 0 of
// three is fixed and disappears, the old issue 1 sits at 0, and index 1 now means the old issue 2.
// The repeated category and tick let such a stale call be refused instead of fixing something
// else.
McpBridgeTool issuesApply()
{
    // All four arguments are marked true, as the match needs each of them. tick has no bounds
    // here, unlike the ticks of selection_set, so whatever issues_list reported can be sent back
    // unchanged.
    return {"issues_apply", "issues.apply",
            "Apply one suggested fix from issues_list, exactly as pressing its button in Orvel's Issues "
            "window. Name the issue by index and repeat its category and tick from issues_list: if the list "
            "has changed and they no longer match, nothing is applied and you should call issues_list "
            "again. Suggestions with applicable false are refused. Returns committed (false when the fix "
            "changed nothing) and remaining, the number of issues after the fix. Issue indices may shift "
            "after every fix, so read the list again before the next one. The whole call is one undo step "
            "in Orvel.",
            false,
            schema::object({
                {"issue", schema::integer(0, nullptr, "index of the issue from issues_list."), true},
                {"suggestion", schema::integer(0, nullptr, "index of the suggestion within that issue."), true},
                {"category", schema::string("category of the issue from issues_list."), true},
                {"tick", schema::integer(nullptr, nullptr, "tick of the issue from issues_list."), true},
            })};
}

// The flag is false although the song stays the same: the call changes what the editor shows and
// which track a "track" synthesis would sing.
McpBridgeTool trackSelect()
{
    return {"track_select", "track.select",
            "Make a track the current track, exactly as clicking it in Orvel's track list. The current "
            "track is the one Orvel's editor shows and the one Orvel synthesizes; document_summary reports "
            "it as currentTrack. The song itself does not change, so this is not an undo step. Returns "
            "changed (false when it was already the current track).",
            false, schema::object({{"track", trackIndex(), true}})};
}

// Only track is marked true. The rule that at least one mixer value must come with it is not
// expressed by the schema, so the text has to state it. Mute and solo are target values, which
// makes repeating a call harmless: the second one reports committed as false.
McpBridgeTool trackMix()
{
    // The ranges 0 to 1.5 and -1 to 1 are written in the text and again in the schema, and must be
    // changed together.
    return {"track_mix", "track.mix",
            "Set one track's mixer values, as in Orvel's Mixer: volume (0 to 1.5, 1 is the original level), "
            "pan (-1 left, 0 center, 1 right), mute and solo (true or false; values, not toggles). Pass at "
            "least one of them; omitted ones are kept. Values outside the range are refused, not clamped. "
            "Returns the track's values after the call and committed (false when nothing changed). The "
            "whole call is one undo step in Orvel.",
            false,
            schema::object({
                {"track", trackIndex(), true},
                {"volume", schema::number(0, 1.5)},
                {"pan", schema::number(-1, 1)},
                {"mute", schema::boolean()},
                {"solo", schema::boolean()},
            })};
}

// Not flagged as read-only, because it writes a file even though the song and its saved state are
// untouched. A path given by the caller needs an existing folder, whereas the application's
// default folder is created on demand.
McpBridgeTool exportMusicXml()
{
    // The raw string lets the quoted file name stand unescaped; the text must not contain the
    // closing sequence of a parenthesis, a tilde and a quote.
    return {"export_musicxml", "export.musicxml",
            R"~(Export the song as MusicXML (.musicxml) for NEUTRINO, like Orvel's Export MusicXML. Only one track is written, the one Orvel would sing (NEUTRINO sings several parts one after another); the result names it, and note explains when other tracks were left out. Never overwrites: if the name is taken, a number is added ("Song_2.musicxml"). Without a path, writes next to the song's current file, or in ~/Music/Orvel, named after the song title with spaces replaced by underscores. Does not change the song or its saved state. Returns the path actually written.)~",
            false,
            schema::object({{"path", schema::string("Absolute path ending in .musicxml (optional). The folder must exist.")}})};
}

// Differs from the MusicXML export in what a client may rely on: every track is written, and a
// taken name gets a space before the number, not an underscore.
McpBridgeTool exportMidi()
{
    return {"export_midi", "export.midi",
            R"~(Export the song as a Standard MIDI File (.mid) with every track and the lyrics, like Orvel's Export MIDI. Never overwrites: if the name is taken, a number is added ("Song 2.mid"). Without a path, writes next to the song's current file, or in ~/Music/Orvel, named after the song title. Does not change the song or its saved state. Returns the path actually written.)~",
            false,
            schema::object({{"path", schema::string("Absolute path ending in .mid (optional). The folder must exist.")}})};
}

// Starts a job and answers before it ends, so the client has to poll sing_status for wavPath. The
// application throws the refusal before it records the job, so a refused start leaves the status
// of the previous run in place.
McpBridgeTool singStart()
{
    // The application pairs scopes with mixdown kinds by position, so adding or reordering a scope
    // means checking that pairing as well as this list. replaceEdits is the explicit consent to
    // lose unsung pitch and timing edits, hence its default of false.
    return {"sing_start", "sing.start",
            R"~(Start synthesizing the song with NEUTRINO, exactly as Orvel's Mixdown button. scope "all" (default) sings the tracks that have a voice chosen (the voice on the track's card, not "Voice: from Settings"), muted ones included, and mixes them with the Mixer's values; when no track has a voice of its own it sings a single track only (the current one if it can be heard). Tracks that can be heard and have notes but are not sung are listed in notSung, as {index, name}; to have one sung, a voice must be chosen on its card. "track" sings only the current track (see track_select); "range" and "rangeTrack" do the same for the selected range only (set it with selection_set fromTick and toTick; refused when there is none). Refused, with the reason, when NEUTRINO or a voice model is missing, a synthesis is already running, nothing would be sung, or issues would make NEUTRINO fail (read issues_list). Also refused while the pitch curve or the phoneme timing holds edits that were not sung yet (pitch_draw, pitch_smooth, timing_move and the like, or the user's own), because a synthesis from the score replaces them: the user's Re-synthesize with f0 in Orvel sings them, pitch_reset drops pitch edits, and replaceEdits true sings from the score anyway, replacing pitch and timing edits (they stay if the synthesis fails). Does not play the result and does not change the song. The output goes into a new folder under ~/Music/Orvel. Returns at once with the status (as sing_status); call sing_status until finished is true, then wavPath is the WAV file (with scope "track", that track's voice alone).)~",
            false,
            schema::object({{"scope", schema::stringEnum({"all", "track", "range", "rangeTrack"},
                                                         "all (default), track, range or rangeTrack.")},
                            {"replaceEdits", schema::boolean("Sing from the score even though pitch or timing edits were not sung yet; the synthesis replaces them (default false).")}})};
}

// Takes no arguments because the application keeps just the last started job. progress and stage
// are null unless that job is running, so completion has to be read from finished, not from
// progress reaching 1.
McpBridgeTool singStatus()
{
    return {"sing_status", "sing.status",
            "Read the state of the last synthesis started with sing_start: running, progress (0 to 1) and "
            "stage while it runs; finished, succeeded and wavPath (the WAV file) when it is done; message "
            "when it failed; notSung, the tracks that can be heard and have notes but are not sung, as "
            "{index, name} (empty when every such track is sung; scope \"all\" sings the tracks with a voice "
            "chosen on their card, or a single track when none has one). requested is false when sing_start "
            "has not been called since Orvel started. Read-only.",
            true, McpBridgeTool::emptyObjectSchema()};
}

// Supplies the labels edit_undo and edit_redo expect. Both lists put the next step first, so the
// first entry is the one to pass on.
McpBridgeTool historyRead()
{
    return {"history_read", "history.read",
            "Read Orvel's undo history, the same list as Orvel's Undo and Redo: undo and redo are the step "
            "names, the step that would be undone (or redone) next first. The user's own edits are in the "
            "same list as yours. Read-only.",
            true, McpBridgeTool::emptyObjectSchema()};
}

// The label guards against edits made in between. If the client read "A" as the next step and the
// user then adds "B", a call with "A" undoes nothing. The application's undoRedo closure receives
// only a direction, so the comparison has to come before it.
McpBridgeTool editUndo()
{
    return {"edit_undo", "edit.undo",
            "Undo one step, exactly as Orvel's Undo. Pass label, the name of the step you expect to undo "
            "(the first of undo from history_read). If the first step is now another one (the user edited "
            "the song after you read the history), nothing is undone and the error names the current step; "
            "read history_read again. Returns the history after the call and undone, the name of the step "
            "undone.",
            false, McpBridgeTool::labelSchema()};
}

// Mirrors edit_undo, but the label must come from the redo list.
McpBridgeTool editRedo()
{
    return {"edit_redo", "edit.redo",
            "Redo one step, exactly as Orvel's Redo. Pass label, the name of the step you expect to redo "
            "(the first of redo from history_read). If the first step is now another one, nothing is redone "
            "and the error names the current step; read history_read again. Returns the history after the "
            "call and redone, the name of the step redone.",
            false, McpBridgeTool::labelSchema()};
}

// The range is the editor's loop range. It can exist while loopEnabled is false, and sing_start
// can still use it then.
McpBridgeTool selectionRead()
{
    return {"selection_read", "selection.read",
            R"~(Read what is selected in Orvel's editor: indices, the selected notes of the current track (indices from track_notes of that track), and range, the range on the ruler ({fromTick, toTick}, or null) that sing_start uses with scope "range" or "rangeTrack". loopEnabled tells whether Orvel's playback loops over that range. Read-only.)~",
            true, McpBridgeTool::emptyObjectSchema()};
}

// Notes and range can be set separately, yet the application's setSelection writes both at once
// and clears the loop when it gets no range. A call that changes only the notes therefore has to
// carry the current range along.
McpBridgeTool selectionSet()
{
    // toTick starts at 1 because the shortest range is 0 to 1. The bounds cannot express that
    // toTick exceeds fromTick, nor which arguments exclude each other, so the descriptions say so.
    // indices is capped at 2000 entries; all set to true covers a longer track.
    return {"selection_set", "selection.set",
            "Select notes of the current track and/or set the range on the ruler, as the user does in "
            "Orvel's editor. indices replaces the note selection (an empty array clears it); all true "
            "selects every note of the current track, all false clears it. fromTick and toTick together "
            "set the range; clearRange true removes it and turns the loop off. Pass at least one of them. "
            "The song does not change, so this is not an undo step. Returns the selection after the call "
            "and changed.",
            false,
            schema::object({
                {"indices", schema::indexList(nullptr, 2000, "Note indices from track_notes of the current track.")},
                {"all", schema::boolean("true selects every note of the current track; false clears the selection. Not with indices.")},
                {"fromTick", schema::integer(0, kMaxTick, "Start of the range. With toTick.")},
                {"toTick", schema::integer(1, kMaxTick, "End of the range (larger than fromTick). With fromTick.")},
                {"clearRange", schema::boolean("true removes the range. Not with fromTick or toTick.")},
            })};
}

} // namespace

// The builders have internal linkage, so this list is their only way out: a new one stays
// unavailable until it is added here.
std::vector<McpBridgeTool> sessionTools()
{
    return {issuesList(),  issuesApply(), trackSelect(), trackMix(),      exportMusicXml(),
            exportMidi(),  singStart(),   singStatus(),  historyRead(),   editUndo(),
            editRedo(),    selectionRead(), selectionSet()};
}

} // namespace orvel_mcp
