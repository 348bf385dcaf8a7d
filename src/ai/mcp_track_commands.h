#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// track.select makes a track the editor's current one (no undo step);
// track.mix sets its volume, pan, mute and solo (one undo step, or none when
// the values are already so).
class McpTrackCommands {
  public:
    McpTrackCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);
};

} // namespace orvel
