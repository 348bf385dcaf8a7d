#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_json.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"
#include "model/music_track.h"

namespace orvel {

// track.read, track.notes and track.lyrics: one track in detail, and its
// notes or lyrics page by page within a tick window. Read only.
class McpTrackReadingCommands {
  public:
    McpTrackReadingCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);

    // The detail object of track.read.
    static McpJSON trackDetail(const MusicTrack &track, qsizetype index);
};

} // namespace orvel
