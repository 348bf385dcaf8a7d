#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_json.h"
#include "ai/mcp_open_error.h"

#include <memory>

namespace orvel {

class AppState;
struct AIMixdownJob;

// The host record the application hands the command channel: every closure
// filled, over the one AppState and its editing model. It captures the state
// and reads nothing when made; its closures run on the main thread (all but
// defaultSaveFolder).
class McpAppHost {
  public:
    McpAppHost() = delete;

    using OpenError = McpOpenError;

    static McpHost makeHost(AppState &state);

    // What sing and singStatus answer for a job: requested, scope, running,
    // finished, succeeded, progress and stage (while running), wavPath,
    // message, and notSung (the audible tracks the run leaves out, as
    // {index, name}; empty when every one is sung).
    static McpJSON statusObject(const AIMixdownJob &job, const AppState &state);
};

} // namespace orvel
