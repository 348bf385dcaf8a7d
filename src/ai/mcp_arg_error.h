#pragma once

#include "ai/mcp_error.h"

#include <QString>

namespace orvel {

// What argument readers and host closures throw inside the command layer: a
// code and the sentence to answer with. Thrown only inside src/ai and always
// caught by the family that runs the command (McpCommandLayer::answering),
// which replies with exactly this code and message.
struct McpArgError {
    McpError::Code code = McpError::Code::badRequest;
    QString message;
};

// Refuses a command's arguments with the sentence the client gets.
[[noreturn]] inline void refuse(const QString &message, McpError::Code code = McpError::Code::badRequest)
{
    throw McpArgError{code, message};
}

} // namespace orvel
