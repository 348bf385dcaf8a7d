#pragma once

#include "transport_result.h"

#include <chrono>
#include <optional>
#include <string>

#include <sys/types.h>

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

// The user at the other end of a connected socket; nothing when it cannot be
// told. The real lookup asks the kernel (SO_PEERCRED); a test hands in its
// own to play another user's listener without root.
using PeerUserLookup = std::optional<uid_t> (*)(int fd);
std::optional<uid_t> peerUserOf(int fd);

TransportResult sendCommandLine(const std::string &request, const std::string &socketPath,
                                std::chrono::milliseconds timeout, PeerUserLookup peerUser);

} // namespace orvel_mcp
