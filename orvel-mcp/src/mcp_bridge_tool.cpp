/*
 * Joins four tool groups into one table, finds tools in it by name and supplies schema pieces for
 * tool definitions. The table and the constant schemas are built once, on first use, and handed
 * out by reference, so a pointer from named stays valid during a call. Schemas that depend on
 * parameters are returned by value.
 */
#include "mcp_bridge_tool.h"

#include "tool_groups.h"
#include "tool_schema.h"

namespace orvel_mcp {

const std::vector<McpBridgeTool> &McpBridgeTool::all()
{
    static const std::vector<McpBridgeTool> table = [] {
        std::vector<McpBridgeTool> tools;
        // The four functions must share one type, or the braced list has no element type to
        // deduce.
        for (auto group : {documentTools, noteTools, pitchTools, sessionTools}) {
            // Kept in a variable because both iterators must come from the same vector; calling
            // group twice would give two.
            auto part = group();
            tools.insert(tools.end(), std::make_move_iterator(part.begin()),
                         std::make_move_iterator(part.end()));
        }
        return tools;
    }();
    return table;
}

const McpBridgeTool *McpBridgeTool::named(const std::string &name)
{
    for (const McpBridgeTool &tool : all()) {
        // The match is exact, case included, and the first entry wins if a name occurs twice.
        if (tool.name == name)
            return &tool;
    }
    return nullptr;
}

std::set<std::string> McpBridgeTool::argumentNames() const
{
    std::set<std::string> names;
    const auto properties = inputSchema.find("properties");
    // An empty set makes callTool refuse every argument the client sends for this tool.
    if (properties == inputSchema.end() || !properties->is_object())
        return names;
    for (const auto &[key, value] : properties->items())
        names.insert(key);
    return names;
}

const Json &McpBridgeTool::emptyObjectSchema()
{
    static const Json node = schema::object({});
    return node;
}

const Json &McpBridgeTool::trackProperty()
{
    static const Json node = schema::integer(
        0, nullptr, "Track number, counted from 0 in the order document_summary lists the tracks.");
    return node;
}

const Json &McpBridgeTool::labelSchema()
{
    static const Json node = schema::object({
        {"label",
         schema::string("Name of the step you expect, the first of undo (or redo) from history_read."),
         true},
    });
    return node;
}

Json McpBridgeTool::pagedRangeSchema(int maxLimit, int defaultLimit)
{
    // defaultLimit reaches the client only as description text; callTool forwards the arguments as
    // given and fills in no default.
    return schema::object({
        {"track", trackProperty(), true},
        {"fromTick", schema::integer(0, nullptr, "Only notes that start at or after this tick (default 0).")},
        {"toTick", schema::integer(1, nullptr, "Only notes that start before this tick (optional).")},
        {"offset", schema::integer(0, nullptr, "Skip this many notes of the range (default 0).")},
        {"limit", schema::integer(1, maxLimit,
                                  "Maximum number returned (default " + std::to_string(defaultLimit) + ").")},
    });
}

Json McpBridgeTool::curveRangeSchema(const Json &extra)
{
    Json node = schema::object({
        {"indices", schema::indexList(1, 2000)},
        {"fromTick",
         schema::integer(0, nullptr, "From this tick (default: the start of the curve). Not with indices.")},
        {"toTick", schema::integer(1, nullptr, "To this tick (default: the end of the curve). Not with indices.")},
    });
    // A key in extra that equals one of the three above replaces it.
    for (const auto &[key, value] : extra.items())
        node["properties"][key] = value;
    return node;
}

} // namespace orvel_mcp
