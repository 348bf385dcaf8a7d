#pragma once

#include "json_text.h"

#include <set>
#include <string>
#include <vector>

namespace orvel_mcp {

// One MCP tool: a command of the application's AI command channel as the
// client sees it. The schema's property names are exactly the argument names
// the application accepts for the command.
struct McpBridgeTool {
    std::string name;
    std::string command;
    std::string description;
    bool readOnly = false;
    Json inputSchema;

    // The 35 tools in the order tools/list gives them; built on first use.
    static const std::vector<McpBridgeTool> &all();
    static const McpBridgeTool *named(const std::string &name);

    // The keys of the schema's "properties", or none when it has no object there.
    std::set<std::string> argumentNames() const;

    static const Json &emptyObjectSchema();
    static const Json &trackProperty();
    static const Json &labelSchema();
    static Json pagedRangeSchema(int maxLimit, int defaultLimit);
    static Json curveRangeSchema(const Json &extra);
};

} // namespace orvel_mcp
