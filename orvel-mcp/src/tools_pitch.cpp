#include "tool_groups.h"
#include "tool_schema.h"

namespace orvel_mcp {

namespace {

using schema::kMaxTick;

// Every curve edit ends alike: where it applies, when it fails and when it is heard.
const std::string kRangeText =
    "The range is either the notes named by indices from track_notes of the curve's track (from the "
    "start of the first to the end of the last), or [fromTick, toTick); the whole curve when all are "
    "omitted. ";
const std::string kCurveEditTail =
    "Fails when there is no pitch curve yet. The edit changes the curve shown in Orvel's editor; it is "
    "heard once the user presses Re-synthesize with f0 in Orvel. Until then sing_start refuses, since a "
    "synthesis from the score would replace the edit: pitch_reset drops it, or sing_start with "
    "replaceEdits true replaces it. The whole call is one undo step in Orvel.";

McpBridgeTool pitchSummary()
{
    return {"pitch_summary", "pitch.summary",
            "Read whether Orvel has a pitch curve (F0) for the song. The curve exists only after the song "
            "has been sung (synthesized) in Orvel; when several tracks were sung together, it belongs to "
            "the first of them. Returns available, the track it belongs to, frames, frameIntervalSec, "
            "seconds (the length of the curve in audio time, including the silence before the first note), "
            "leadInSec (the length of that silence: where tick 0 falls on the curve; the same value as "
            "offsetSec in timing_read), whether it has been edited, and transposeSemitones (the curve "
            "includes the synthesis transpose; notes do not). Pitch tools take ticks, so you do not need to "
            "convert seconds yourself. Read-only.",
            true, McpBridgeTool::emptyObjectSchema()};
}

McpBridgeTool pitchVibrato()
{
    return {"pitch_vibrato", "pitch.vibrato",
            "Add vibrato to the pitch curve, like Orvel's Vibrato button. depthCent is the width in cents "
            "(default 40), rateHz the speed (default 5.5). " + kRangeText + kCurveEditTail,
            false,
            McpBridgeTool::curveRangeSchema({
                {"depthCent", schema::number(1, 200)},
                {"rateHz", schema::number(0.5, 15)},
            })};
}

McpBridgeTool pitchSmooth()
{
    return {"pitch_smooth", "pitch.smooth",
            "Smooth the pitch curve with a moving average over windowSize frames (default 9), like Orvel's "
            "Smoothing button. Unvoiced frames stay unvoiced. " + kRangeText + kCurveEditTail,
            false, McpBridgeTool::curveRangeSchema({{"windowSize", schema::integer(3, 51)}})};
}

McpBridgeTool pitchFlatten()
{
    return {"pitch_flatten", "pitch.flatten",
            "Flatten the pitch curve note by note to each note's own pitch, like Orvel's Flatten button (a "
            "robotic, auto-tuned sound). Where no note overlaps the range, the curve is held at its median. "
                + kRangeText + kCurveEditTail,
            false, McpBridgeTool::curveRangeSchema(Json::object())};
}

McpBridgeTool pitchReset()
{
    return {"pitch_reset", "pitch.reset",
            "Return the pitch curve to how the last synthesis made it, undoing earlier curve edits in the "
            "range. " + kRangeText + kCurveEditTail,
            false, McpBridgeTool::curveRangeSchema(Json::object())};
}

McpBridgeTool pitchDraw()
{
    const Json point = schema::object({
        {"tick", schema::integer(0, kMaxTick), true},
        {"pitch", schema::number(0, 127), true},
    });
    return {"pitch_draw", "pitch.draw",
            "Draw the pitch curve through points, like Orvel's F0 brush. Frames between neighbouring points "
            "get a straight line (in seconds), unvoiced frames included. pitch is a MIDI note number in the "
            "score's key (60 = C4; decimals allowed, 60.5 is a quarter tone above C4); Orvel adds the "
            "synthesis transpose itself. Ticks must increase from point to point. A single point sets one "
            "frame. Parts outside the curve are skipped. Up to 2000 points per call. " + kCurveEditTail,
            false, schema::object({{"points", schema::array(point, 1, 2000), true}})};
}

McpBridgeTool timingRead()
{
    return {"timing_read", "timing.read",
            "Read the phoneme timing (NEUTRINO timing.lab) of the last synthesis, optionally only phonemes "
            "that start in [fromTick, toTick). It exists only after the song has been sung (synthesized) in "
            "Orvel; otherwise available is false. Each phoneme has index, symbol (a, k, pau, sil, br, ...), "
            "startSec and endSec in score seconds (as Orvel's editor shows them) and tick (the start; 0 for "
            "the silence before the first note, whose startSec is negative). offsetSec is the length of "
            "that silence: audio seconds minus offsetSec gives score seconds. Read-only.",
            true,
            schema::object({
                {"fromTick", schema::integer(0, nullptr, "Only phonemes that start at or after this tick (default 0).")},
                {"toTick", schema::integer(1, nullptr, "Only phonemes that start before this tick (optional).")},
                {"offset", schema::integer(0, nullptr, "Skip this many phonemes of the range (default 0).")},
                {"limit", schema::integer(1, 500, "Maximum number returned (default 200).")},
            })};
}

McpBridgeTool timingMove()
{
    const Json edit = schema::object({
        {"index", schema::integer(1), true},
        {"startSec", schema::number(), true},
    });
    return {"timing_move", "timing.move",
            "Move phoneme boundaries, like dragging them in Orvel's timing edit mode. Each edit sets the "
            "start of phoneme index (from timing_read) to startSec in score seconds; the previous phoneme "
            "ends there too. startSec must lie after the start of the previous phoneme and before the end "
            "of this one; phoneme 0 cannot move. Edits apply in the order given. All edits are checked "
            "first: if any is invalid, nothing changes. Up to 2000 edits per call. The whole call is one "
            "undo step in Orvel. The new timing is heard once the user presses Re-synthesize with f0 in "
            "Orvel. If only the timing was edited, Orvel re-estimates the pitch curve for the new timing; "
            "if the pitch curve was also edited, Orvel keeps the edited curve. So do not edit the pitch "
            "curve just to make the new timing heard. Until it is sung, sing_start refuses, since a "
            "synthesis from the score would replace the edit; sing_start with replaceEdits true replaces "
            "it.",
            false, schema::object({{"edits", schema::array(edit, 1, 2000), true}})};
}

} // namespace

std::vector<McpBridgeTool> pitchTools()
{
    return {pitchSummary(), pitchVibrato(), pitchSmooth(), pitchFlatten(),
            pitchReset(),   pitchDraw(),    timingRead(),  timingMove()};
}

} // namespace orvel_mcp
