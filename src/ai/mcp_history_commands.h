#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// history.read lists the editor's undo history; edit.undo and edit.redo
// take one step only when the step on top is the one the client names.
class McpHistoryCommands {
  public:
    McpHistoryCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);
};

} // namespace orvel
