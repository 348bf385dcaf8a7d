#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// document.open: opens a song file in the editor when nothing would be lost
// (no synthesis running, no pitch or timing edit never sung unless
// replaceEdits says so, no unsaved change) and answers its summary.
class McpOpenCommand {
  public:
    McpOpenCommand() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);
};

} // namespace orvel
