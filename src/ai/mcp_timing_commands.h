#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// timing.read lists the phonemes of the last synthesis in score seconds and
// ticks; timing.move moves phoneme starts (and so the previous phoneme's
// end) within their neighbours, all moves of a call as one undo step.
class McpTimingCommands {
  public:
    McpTimingCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);
};

} // namespace orvel
