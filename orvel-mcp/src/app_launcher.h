#pragma once

#include "mcp_bridge_launcher.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace orvel_mcp {

inline constexpr const char *kApplicationExecutableName = "orvel";

// The launcher for this process, or none: when ORVEL_MCP_SOCKET names the
// socket (someone else decides what listens there), or when no application
// executable can be found beside the bridge or on PATH.
std::optional<McpBridgeLauncher> makeLauncher();

// The resolved path of the running executable, or none.
std::optional<std::string> ownExecutablePath();

// "orvel" in the bridge's own folder, else in the first absolute PATH entry
// that holds it; it must be a regular, executable file.
std::optional<std::string> findApplicationExecutable(const std::string &bridgeFolder,
                                                     const std::string &searchPath);

// Whether a process of the given user runs an executable of that name,
// judged from a proc file system mounted at procRoot.
bool isApplicationRunning(const std::string &procRoot, uid_t user,
                          const std::string &executableName = kApplicationExecutableName);

// Starts the executable detached from the bridge: in a session of its own,
// with standard input, output and error on /dev/null so it can never write
// into the client's message stream, and not a child the bridge must reap.
// Gives the system's error text when the program could not be started.
std::optional<std::string> startDetached(const std::string &executable);

double monotonicSeconds();
void sleepSeconds(double seconds);

} // namespace orvel_mcp
