/*
 * Works out file locations from environment variables, read afresh on every call. Nothing here
 * touches the disk, so a returned path need not exist.
 */
#include "support_paths.h"

#include <cstdlib>

namespace orvel_mcp {

namespace {

// Unset and empty both come back as an empty string, which the callers treat alike.
std::string environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Qt's home path: $HOME, or the root folder when it is unset or empty.
std::string homeFolder()
{
    const std::string home = environmentValue("HOME");
    return home.empty() ? std::string("/") : home;
}

// The fallback must begin with a slash: with HOME=/home/a and no XDG_CONFIG_HOME, "/.config" gives
// /home/a/.config. A set variable is taken as it stands.
std::string xdgFolder(const char *variable, const char *fallbackBelowHome)
{
    const std::string value = environmentValue(variable);
    return value.empty() ? homeFolder() + fallbackBelowHome : value;
}

} // namespace

std::string applicationDataFolder() { return xdgFolder("XDG_DATA_HOME", "/.local/share") + "/Orvel"; }

std::string defaultSocketPath() { return applicationDataFolder() + "/mcp.sock"; }

bool socketPathOverridden() { return !environmentValue("ORVEL_MCP_SOCKET").empty(); }

std::string socketPathFromEnvironment()
{
    const std::string overridden = environmentValue("ORVEL_MCP_SOCKET");
    return overridden.empty() ? defaultSocketPath() : overridden;
}

std::string settingsFilePath() { return xdgFolder("XDG_CONFIG_HOME", "/.config") + "/Orvel/Orvel.conf"; }

} // namespace orvel_mcp
