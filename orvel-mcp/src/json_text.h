#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace orvel_mcp {

using Json = nlohmann::json; // objects keep their keys in byte order

// Deeper input is refused before it is parsed: writing and comparing JSON
// recurse, so an unbounded nesting from one input line could exhaust the stack.
inline constexpr int kMaxJsonDepth = 256;

// Parses UTF-8 text; any top-level value is accepted. None when the text is
// not JSON or nests deeper than kMaxJsonDepth.
std::optional<Json> parseJson(std::string_view text);

// The one writer for every line the bridge sends, to the client and to the
// application: compact, keys sorted, "/" not escaped, non-ASCII as UTF-8.
std::optional<std::string> jsonText(const Json &value);

} // namespace orvel_mcp
