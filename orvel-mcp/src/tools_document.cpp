/*
 * Describes the tools that open, save and read the song and edit its lyrics. Each builder returns
 * one table entry: the tool name, the dotted command name, the text for the model, a flag that is
 * true for the tools described as read-only, and the input schema. Nothing is carried out here.
 * Limits appear both in the text and in the schema, so a change to one has to be made in the other
 * as well.
 */
#include "tool_groups.h"
#include "tool_schema.h"

namespace orvel_mcp {

namespace {

using schema::Property;

// lyrics_set takes at most 500 edits: then even 64 four-byte characters per
// lyric keep the request line under the 262,144 bytes the channel accepts,
// so a call the schema allows is never refused as too large.
constexpr int kMaxLyricEdits = 500;

// Together with toTick this forms a half-open range: 480 to 960 takes in a note starting at 480
// but not one starting at 960, so adjoining ranges share no note.
Json fromTickProperty()
{
    return schema::integer(0, nullptr, "Only notes that start at or after this tick (default 0).");
}

// The minimum is 1 because a range that ends before tick 0 could hold no note. The schema cannot
// compare the two ticks, so a toTick below fromTick still passes it.
Json toTickProperty()
{
    return schema::integer(1, nullptr, "Only notes that start before this tick (optional).");
}

McpBridgeTool documentSummary()
{
    return {"document_summary", "document.summary",
            "Read a summary of the song currently open in Orvel: title, PPQ, number of tempo changes, "
            "currentTrack (the index of the track Orvel's editor shows and synthesizes), and for each "
            "track its id, name, note count, mute, solo, volume and pan. Read-only.",
            true, McpBridgeTool::emptyObjectSchema()};
}

// replaceEdits covers pitch and timing edits that were not sung yet. By the text, it does not lift
// the refusal for unsaved edits of the song itself, which the user has to save first.
McpBridgeTool documentOpen()
{
    return {"document_open", "document.open",
            "Open a song file in Orvel's editor, replacing the current song. Accepts the formats Orvel "
            "can import (.rkproj, MusicXML, MIDI, UST, USTX, SVP, VPR and others). Refuses with "
            "unsavedChanges if the current song has unsaved edits; ask the user to save first. Also "
            "refuses with unsavedChanges while the pitch curve or the phoneme timing holds edits "
            "that were not sung yet (pitch_draw, pitch_smooth, timing_move and the like, or the "
            "user's own): no song file holds them, so opening another song loses them. The user's "
            "Re-synthesize with f0 in Orvel sings them, pitch_reset drops pitch edits, and "
            "replaceEdits true opens anyway, dropping them. Refuses with notAvailable while a "
            "synthesis is running, because its result is attached to the song in the editor. If you "
            "started it with sing_start, wait until sing_status reports it finished; a synthesis "
            "started in the editor does not appear in sing_status, so ask the user. Returns the path "
            "and a summary of the opened song.",
            false,
            schema::object({{"path", schema::string("Absolute path of the file to open."), true},
                            {"replaceEdits", schema::boolean("Open even though pitch or timing edits "
                                                             "were not sung yet; they are lost "
                                                             "(default false).")}})};
}

McpBridgeTool documentSave()
{
    // The raw string needs the ~ delimiter: the text contains a quote followed by a closing
    // bracket, after "Song 2.rkproj", which would end a plain raw string there.
    return {"document_save", "document.save",
            R"~(Save the current song as an Orvel project (.rkproj). Never overwrites: if the name is taken, a number is added ("Song 2.rkproj"). Without a path, saves next to the song's current file, or in ~/Music/Orvel, named after the song title. Returns the path actually written.)~",
            false,
            schema::object({{"path", schema::string("Absolute path ending in .rkproj (optional). The folder must exist.")}})};
}

McpBridgeTool trackRead()
{
    return {"track_read", "track.read",
            "Read details of one track: name, voice, mute, solo, volume, pan, note count, first and end "
            "tick, lowest and highest pitch (MIDI note numbers), and how many notes have an empty lyric "
            "or a lyric still written in phonemes. Read-only.",
            true, schema::object({{"track", McpBridgeTool::trackProperty(), true}})};
}

// The 500 passed to pagedRangeSchema has to match the "at most 500 notes" in the text. Reading a
// longer track takes several calls, each starting at the nextOffset of the one before.
McpBridgeTool trackNotes()
{
    return {"track_notes", "track.notes",
            "Read the notes of one track, sorted by start tick, optionally limited to notes that start in "
            "[fromTick, toTick). Each note has its index in the track (use it to refer to the note later), "
            "tick, duration, pitch (MIDI note number), velocity, lyric, slurToNext and breathAfter. Returns "
            "at most 500 notes per call; when nextOffset is not null, call again with offset = nextOffset. "
            "Read-only.",
            true, McpBridgeTool::pagedRangeSchema(500, 200)};
}

// Lyrics come without their note indices, so the caller counts on from firstIndex: with firstIndex
// 40, the third string belongs to note 42.
McpBridgeTool trackLyrics()
{
    return {"track_lyrics", "track.lyrics",
            R"~(Read the lyrics of one track as a list of strings, one per note in start-tick order (an empty string is a note without a lyric; "ー" extends the previous vowel). firstIndex is the track index of the first note returned. Returns at most 2000 lyrics per call; when nextOffset is not null, call again with offset = nextOffset. Read-only.)~",
            true, McpBridgeTool::pagedRangeSchema(2000, 1000)};
}

// At the limit, 500 lyrics of 64 four-byte characters make 128,000 bytes of text as raw UTF-8,
// which leaves 134,144 bytes of the channel's 262,144 for keys, indices and the rest.
McpBridgeTool lyricsSet()
{
    // The schema checks the form of one edit. That the index exists and the lyric has no line
    // break is beyond it and stated in the tool's text.
    const Json edit = schema::object({
        {"index", schema::integer(0), true},
        {"lyric", schema::lyric(), true},
    });
    return {"lyrics_set", "lyrics.set",
            "Set the lyrics of notes in one track, named by their index from track_notes (one lyric per "
            "note; an empty string clears it). Up to " + std::to_string(kMaxLyricEdits)
                + " notes per call, each lyric at most 64 characters without line breaks. All edits are "
                  "checked first: if any is invalid, nothing changes. The whole call is one undo step in "
                  "Orvel. Returns the changes made.",
            false,
            schema::object({
                {"track", McpBridgeTool::trackProperty(), true},
                {"edits", schema::array(edit, 1, kMaxLyricEdits), true},
            })};
}

// The read-only flag is false although a dryRun call changes nothing, since the flag describes the
// tool and not a single call. mode is required, so the caller has to choose between converting the
// script and merely removing marks.
McpBridgeTool lyricsNormalize()
{
    return {"lyrics_normalize", "lyrics.normalize",
            R"~(Clean up the lyrics of one track, optionally only notes that start in [fromTick, toTick). mode "hiragana" removes UTAU marks and converts kanji, katakana and romaji to hiragana; mode "stripUtau" only removes UTAU marks (R, 強, 弱, %, ?). Lyrics still written in phonemes are skipped. With dryRun true, nothing changes and the planned changes are returned. Otherwise the whole call is one undo step in Orvel.)~",
            false,
            schema::object({
                {"track", McpBridgeTool::trackProperty(), true},
                {"fromTick", fromTickProperty()},
                {"toTick", toTickProperty()},
                {"mode", schema::stringEnum({"hiragana", "stripUtau"}), true},
                {"dryRun", schema::boolean("Return the planned changes without applying them (default false).")},
            })};
}

} // namespace

// The order here is the order in the tool table. A new builder has to be added to this list to
// become part of the group.
std::vector<McpBridgeTool> documentTools()
{
    return {documentSummary(), documentOpen(), documentSave(), trackRead(),
            trackNotes(),      trackLyrics(),  lyricsSet(),    lyricsNormalize()};
}

} // namespace orvel_mcp
