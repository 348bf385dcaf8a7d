#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

namespace orvel {

// export.musicxml and export.midi: the open song as a file for NEUTRINO (only
// the sung track, since NEUTRINO sings several parts one after another) or a
// standard MIDI file, never over an existing file. The song is not changed.
class McpExportCommands {
  public:
    McpExportCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);
};

} // namespace orvel
