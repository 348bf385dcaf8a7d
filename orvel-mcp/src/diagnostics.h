#pragma once

#include <string>

namespace orvel_mcp {

// Writes "orvel-mcp: " + text and a line feed to standard error in one write;
// a short or failed write is neither repeated nor reported, because standard
// error is only for people reading the client's log.
void logDiagnostic(const std::string &text);

// The same for a line that already carries the prefix.
void writeLogLine(const std::string &line);

} // namespace orvel_mcp
