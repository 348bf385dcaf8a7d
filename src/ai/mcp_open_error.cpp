/*
 * Builds the reasons an open can fail: two carry the caller's description, while the other two
 * take a fixed text from the shared messages.
 */
#include "ai/mcp_open_error.h"

#include "ai/mcp_messages.h"

namespace orvel {

McpOpenError McpOpenError::noEditor(QString description)
{
    return {Kind::noEditor, std::move(description)};
}

McpOpenError McpOpenError::notOpened() { return {Kind::notOpened, McpMessages::openedSongNotInEditor()}; }

McpOpenError McpOpenError::calledOff()
{
    return {Kind::calledOff, McpMessages::openCalledOffByUser()};
}

McpOpenError McpOpenError::refused(QString description)
{
    return {Kind::refused, std::move(description)};
}

} // namespace orvel
