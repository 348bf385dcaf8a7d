#include "json_text.h"

namespace orvel_mcp {

namespace {

// A quick count of bracket nesting outside strings; it needs no stack of its
// own, so it is safe on any input.
bool nestingWithinLimit(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

} // namespace

std::optional<Json> parseJson(std::string_view text)
{
    if (!nestingWithinLimit(text))
        return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<std::string> jsonText(const Json &value)
{
    if (value.is_discarded())
        return std::nullopt;
    try {
        return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::strict);
    } catch (const Json::exception &) {
        return std::nullopt;
    }
}

} // namespace orvel_mcp
