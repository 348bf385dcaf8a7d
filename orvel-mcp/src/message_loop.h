#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvel_mcp {

using LineHandler = std::function<std::optional<std::string>(const std::string &line)>;

// Reads messages from inFd until the input ends or fails, answers each line
// before the next is taken, and stops when a reply cannot be written.
void runMessageLoop(int inFd, int outFd, const LineHandler &handle);

// Writes the reply and a line feed with direct writes until every byte is
// out; false when the output is closed or broken.
bool writeReplyLine(int outFd, const std::string &reply);

} // namespace orvel_mcp
