#pragma once

#include <optional>
#include <string>

namespace orvel_mcp {

// Reads one value of the application's settings file (Qt's INI format). Keys
// outside any group are stored in the section "[General]". None when the
// file cannot be read or the key is missing; a FIFO, a device or a file over
// 4 MiB is not read (never waited on) and counts as missing, with a line on
// standard error. A quoted value is unquoted.
std::optional<std::string> readGeneralSetting(const std::string &filePath, const std::string &key);

// A stored Boolean as the application writes it: "true" (any case) or a
// non-zero number is on; anything else, a missing key or file, is off.
bool settingIsOn(const std::optional<std::string> &value);

} // namespace orvel_mcp
