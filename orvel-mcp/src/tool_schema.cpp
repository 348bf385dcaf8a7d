/*
 * Builds JSON schema nodes as plain values that nest into each other: scalar and array nodes
 * become property schemas, and object() joins those into a tool's input. Optional keywords are
 * left out rather than written as null or empty.
 */
#include "tool_schema.h"

namespace orvel_mcp::schema {

// A property name given twice would keep the last schema, as the assignment overwrites.
// minProperties counts the required properties too, so one required name plus a minimum of 2
// demands at least one optional one.
Json object(const std::vector<Property> &properties, int minProperties)
{
    Json node = Json::object();
    node["type"] = "object";
    node["properties"] = Json::object();
    Json required = Json::array();
    for (const Property &property : properties) {
        node["properties"][property.name] = property.schema;
        if (property.required)
            required.push_back(property.name);
    }
    if (!required.empty())
        node["required"] = std::move(required);
    if (minProperties > 0)
        node["minProperties"] = minProperties;
    node["additionalProperties"] = false;
    return node;
}

// Bounds are Json, so null can mean "no bound" while 0 remains a real one: integer(0) writes
// minimum 0 and no maximum.
Json scalar(const char *type, Json minimum, Json maximum, const std::string &description)
{
    Json node = {{"type", type}};
    if (!minimum.is_null())
        node["minimum"] = std::move(minimum);
    if (!maximum.is_null())
        node["maximum"] = std::move(maximum);
    if (!description.empty())
        node["description"] = description;
    return node;
}

Json integer(Json minimum, Json maximum, const std::string &description)
{
    return scalar("integer", std::move(minimum), std::move(maximum), description);
}

Json number(Json minimum, Json maximum, const std::string &description)
{
    return scalar("number", std::move(minimum), std::move(maximum), description);
}

Json string(const std::string &description) { return scalar("string", nullptr, nullptr, description); }

Json boolean(const std::string &description) { return scalar("boolean", nullptr, nullptr, description); }

// maxLength counts characters, not bytes, and an empty string passes because no minimum is set.
Json lyric() { return {{"type", "string"}, {"maxLength", 64}}; }

Json stringEnum(const std::vector<std::string> &values, const std::string &description)
{
    Json node = {{"type", "string"}, {"enum", values}};
    if (!description.empty())
        node["description"] = description;
    return node;
}

Json array(Json items, Json minItems, Json maxItems)
{
    Json node = {{"type", "array"}, {"items", std::move(items)}};
    if (!minItems.is_null())
        node["minItems"] = std::move(minItems);
    if (!maxItems.is_null())
        node["maxItems"] = std::move(maxItems);
    return node;
}

Json indexList(Json minItems, Json maxItems, const std::string &description)
{
    // The lower bound of 0 applies to the items; the two counts apply to the list.
    Json node = array(integer(0), std::move(minItems), std::move(maxItems));
    node["uniqueItems"] = true;
    if (!description.empty())
        node["description"] = description;
    return node;
}

} // namespace orvel_mcp::schema
