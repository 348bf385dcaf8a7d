#pragma once

#include "ai/mcp_command_table.h"
#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// document.open: opens a song file in the editor when nothing would be lost
// (no synthesis running and no other song being read, no pitch or timing
// edit never sung unless replaceEdits says so, no unsaved change) and
// answers its summary once the editor has read it in. The editor reads the
// file once, off the main thread: a file that does not read leaves the open
// song alone and is answered openFailed.
class McpOpenCommand {
  public:
    McpOpenCommand() = delete;
    static void start(const McpRequest &request, const McpHost &host, McpCommandTable::Reply reply);
};

} // namespace orvel
