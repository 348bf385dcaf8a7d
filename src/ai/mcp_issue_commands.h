#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"
#include "model/validation_issue.h"

namespace orvel {

// issues.list and issues.apply: the song's validation issues page by page,
// and one offered fix applied as one undo step. A fix names its issue by
// position and repeats its category and tick, so a list that changed since
// the client read it is caught rather than fixing the wrong issue.
class McpIssueCommands {
  public:
    McpIssueCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);

    // Neither switching the current track nor keeping the song as it is.
    static bool isApplicable(const ValidationIssue::Suggestion &suggestion);
};

} // namespace orvel
