#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// document.save: writes the open song as a song file, never over an existing
// file, and tells the host where it went.
class McpSaveCommand {
  public:
    McpSaveCommand() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);
};

} // namespace orvel
