#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvel_mcp {

// What starting the application needs, as six operations, so the start step
// can be driven by a fake clock and a fake application in tests.
struct McpBridgeLauncher {
    std::function<bool()> isEnabled;                  // "Connect to AI" is on
    std::function<bool()> isRunning;                  // an Orvel of this user runs
    std::function<std::optional<std::string>()> launch; // error text, or none when started
    std::function<void(double seconds)> sleep;
    std::function<double()> now;                      // seconds on a clock that never goes back
    std::function<void(const std::string &line)> log; // one line to standard error
};

} // namespace orvel_mcp
