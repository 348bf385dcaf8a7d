#pragma once

#include "ai/mcp_arguments.h"
#include "model/music_track.h"
#include "model/note_list.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace orvel {

// The two note edits of the channel that are more than setting fields:
// joining or slurring named notes, and the velocity plan of notes.velocity.
class McpNoteEdits {
  public:
    McpNoteEdits() = delete;

    struct TieResult {
        int64_t merged = 0;
        int64_t slurred = 0;
        // For each given index, the position after the edit of its note or of
        // the note it was joined to.
        QList<qsizetype> indices;
        // (position before the edit, lyric) of joined notes whose lyric is
        // more than an extension mark, in start-tick order.
        QList<std::pair<qsizetype, QString>> droppedLyrics;
    };
    // Named notes taken by start tick: a neighbour (gap at most `tolerance`)
    // of the same pitch is joined to the note before it, one of another pitch
    // gets a slur from it. Unnamed notes are never touched.
    static TieResult tieNotes(NoteList &notes, const QList<qsizetype> &indices, int64_t tolerance);
    // ppq / 64, at least 1 tick.
    static int64_t tieTolerance(int64_t ppq);

    struct VelocityPlan {
        int64_t matched = 0;
        QList<std::pair<qsizetype, int64_t>> changes; // (position, new velocity)
        std::optional<int64_t> clamped;               // add only
    };
    // Reads indices or the window, then exactly one of set, add and ramp.
    // Throws McpArgError.
    static VelocityPlan velocityPlan(const McpArguments::Args &args, const MusicTrack &track,
                                     qsizetype noteCount);
};

} // namespace orvel
