#pragma once

#include <string>
#include <string_view>

namespace orvel_mcp {

// Bytes from a pipe or a socket as UTF-8 text: every ill-formed sequence
// (its maximal subpart) becomes U+FFFD, so the JSON reader only ever sees
// well-formed text and a stray byte never ends a line or the program.
std::string decodeUtf8Lossy(std::string_view bytes);

} // namespace orvel_mcp
