#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// sing.start has the song sung as the editor's mixdown commands do and
// answers at once; with replaceEdits it goes on over pitch or timing edits
// not sung yet, which the editor otherwise refuses to replace. sing.status
// reports the last run it started.
class McpSingCommands {
  public:
    McpSingCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);
};

} // namespace orvel
