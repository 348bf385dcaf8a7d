#pragma once

#include <string>

namespace orvel_mcp {

// The places the application keeps its things, computed exactly as Qt does
// for organisation and application "Orvel", so both programs agree on them.

// The application's data folder: $XDG_DATA_HOME (else ~/.local/share) + "/Orvel".
std::string applicationDataFolder();

// The command socket the application serves: "mcp.sock" in the data folder.
std::string defaultSocketPath();

// $ORVEL_MCP_SOCKET when set and not empty, else defaultSocketPath().
std::string socketPathFromEnvironment();
bool socketPathOverridden();

// The application's settings file: $XDG_CONFIG_HOME (else ~/.config) + "/Orvel/Orvel.conf".
std::string settingsFilePath();

} // namespace orvel_mcp
