#pragma once

// Small builders for the tools' input schemas. A schema uses only the
// keywords type, properties, required, additionalProperties, description,
// enum, items, minItems, maxItems, uniqueItems, minProperties, minimum,
// maximum and maxLength; every object node refuses other keys.

#include "json_text.h"

#include <string>
#include <utility>
#include <vector>

namespace orvel_mcp::schema {

inline constexpr long long kMaxTick = 268435455; // 2^28 - 1

struct Property {
    std::string name;
    Json schema;
    bool required = false;
};

// An object node; "required" lists the required names in property order.
Json object(const std::vector<Property> &properties, int minProperties = 0);

// A scalar node of the given type; a null bound or an empty text is left out.
Json scalar(const char *type, Json minimum = nullptr, Json maximum = nullptr,
            const std::string &description = {});

Json integer(Json minimum = nullptr, Json maximum = nullptr, const std::string &description = {});
Json number(Json minimum = nullptr, Json maximum = nullptr, const std::string &description = {});
Json string(const std::string &description = {});
Json boolean(const std::string &description = {});
Json lyric(); // a string of at most 64 characters
Json stringEnum(const std::vector<std::string> &values, const std::string &description = {});

// An array; a null count is left out.
Json array(Json items, Json minItems, Json maxItems);
// A list of note indices: unique integers from 0.
Json indexList(Json minItems, Json maxItems, const std::string &description = {});

} // namespace orvel_mcp::schema
