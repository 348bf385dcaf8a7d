/*
 * Each log line is completed in memory, line feed included, and then handed to descriptor 2 in one
 * call.
 */
#include "diagnostics.h"

#include <unistd.h>

namespace orvel_mcp {

void writeLogLine(const std::string &line)
{
    const std::string bytes = line + '\n';
    [[maybe_unused]] const ssize_t ignored = ::write(2, bytes.data(), bytes.size());
}

void logDiagnostic(const std::string &text) { writeLogLine("orvel-mcp: " + text); }

} // namespace orvel_mcp
