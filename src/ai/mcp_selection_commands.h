#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// selection.read and selection.set: the selected notes of the current
// track and the range on the ruler, replaced in one call to the editor.
class McpSelectionCommands {
  public:
    McpSelectionCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);
};

} // namespace orvel
