#pragma once

// The tool table in four groups, in table order; McpBridgeTool::all() joins them.

#include "mcp_bridge_tool.h"

#include <vector>

namespace orvel_mcp {

std::vector<McpBridgeTool> documentTools(); // song, tracks and lyrics
std::vector<McpBridgeTool> noteTools();     // adding, moving, tying and marking notes
std::vector<McpBridgeTool> pitchTools();    // the sung pitch curve and phoneme timing
std::vector<McpBridgeTool> sessionTools();  // issues, mixer, export, singing, history, selection

} // namespace orvel_mcp
