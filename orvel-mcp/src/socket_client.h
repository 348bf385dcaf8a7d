#pragma once

#include "transport_result.h"

#include <chrono>
#include <string>

namespace orvel_mcp {

// The longest socket path tried, in bytes; the application uses the same
// bound, so both sides agree on which paths can work at all.
inline constexpr std::size_t kMaxSocketPathBytes = 103;
inline constexpr std::size_t kMaxAnswerBytes = 16 * 1024 * 1024;

// Sends one request line (without its line feed) over a new connection to
// the command socket and returns the first answer line. The time-out bounds
// each single read or write, not the whole exchange. The listener must run
// as the same user as the bridge; any other peer is refused before a byte is
// sent.
TransportResult sendCommandLine(const std::string &request, const std::string &socketPath,
                                int timeoutSeconds);
TransportResult sendCommandLine(const std::string &request, const std::string &socketPath,
                                std::chrono::milliseconds timeout);

} // namespace orvel_mcp
