#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// notes.add, notes.remove, notes.update, notes.tie, notes.marks and
// notes.velocity: edits of one track's notes, each one undo step (or none
// when nothing changes). Indices always name the track as it was before the
// request; the commands that move notes answer the new positions.
class McpNoteCommands {
  public:
    McpNoteCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);

    // The most notes one notes.add may add, and a song may hold after it.
    static constexpr qsizetype maxAddedNotes = 500;
    static constexpr qsizetype maxSongNotes = 200000;
};

} // namespace orvel
