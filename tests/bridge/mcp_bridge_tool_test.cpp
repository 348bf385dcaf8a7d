/*
 * Checks the table of tools the bridge offers: names, command names, read-only marks and input
 * schemas. One helper walks each schema recursively, and the tests around it look at the table as
 * a whole, at the pieces several tools share and at the size of the largest call a schema permits.
 * The expected counts, names and limits are written out, so a change to the table has to be
 * repeated here.
 */
#include "mcp_bridge.h"
#include "mcp_bridge_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace orvel_mcp {
namespace {

// Every object node, nested ones included, refuses unknown keys; every
// array says what its elements are; only the agreed keywords appear.
void checkSchemaNode(const Json &node, const std::string &where)
{
    // Only schema nodes are checked against this set; property names are keys of the properties
    // map and are not looked up in it.
    static const std::set<std::string> keywords = {
        "type", "properties", "required", "additionalProperties", "description", "enum", "items",
        "minItems", "maxItems", "uniqueItems", "minProperties", "minimum", "maximum", "maxLength"};
    for (const auto &[key, value] : node.items())
        EXPECT_TRUE(keywords.count(key)) << where << " uses " << key;
    const std::string type = node.value("type", "");
    if (type == "object") {
        EXPECT_EQ(node.value("additionalProperties", true), false) << where;
        ASSERT_TRUE(node.contains("properties")) << where;
        if (node.contains("required")) {
            // A schema without required arguments must leave the key out; an empty list fails.
            EXPECT_FALSE(node["required"].empty()) << where;
            for (const auto &name : node["required"])
                EXPECT_TRUE(node["properties"].contains(name.get<std::string>())) << where << " requires " << name;
        }
        // The path in where grows on the way down, for example to lyrics_set.edits[].lyric, so a
        // failure names the exact node.
        for (const auto &[name, child] : node["properties"].items())
            checkSchemaNode(child, where + "." + name);
    } else if (type == "array") {
        ASSERT_TRUE(node.contains("items")) << where;
        checkSchemaNode(node["items"], where + "[]");
    }
}

TEST(McpBridgeToolTest, TableFollowsTheNamingRuleAndTheSchemaConventions)
{
    const auto &tools = McpBridgeTool::all();
    ASSERT_EQ(tools.size(), 35u);
    EXPECT_EQ(tools.front().name, "document_summary");
    EXPECT_EQ(tools.back().name, "selection_set");
    std::set<std::string> names, commands;
    for (const McpBridgeTool &tool : tools) {
        std::string command = tool.name;
        // Every underscore becomes a dot, so the check for exactly one dot below also limits a
        // name to one underscore: track_notes gives track.notes.
        std::replace(command.begin(), command.end(), '_', '.');
        EXPECT_EQ(tool.command, command);
        EXPECT_EQ(std::count(tool.command.begin(), tool.command.end(), '.'), 1) << tool.command;
        names.insert(tool.name);
        commands.insert(tool.command);
        EXPECT_EQ(tool.inputSchema.value("type", ""), "object") << tool.name;
        checkSchemaNode(tool.inputSchema, tool.name);
        // The lookup must return the table's own entry, not a copy, which is why the loop takes
        // the tools by reference.
        EXPECT_EQ(McpBridgeTool::named(tool.name), &tool);
    }
    // Sets drop duplicates, so 35 entries in each prove that no name or command occurs twice.
    EXPECT_EQ(names.size(), 35u);
    EXPECT_EQ(commands.size(), 35u);
    EXPECT_EQ(McpBridgeTool::named("document.summary"), nullptr);
}

TEST(McpBridgeToolTest, ExactlyTheReadingToolsAreReadOnly)
{
    // Comparing whole sets catches both a changing tool marked as reading and a reading tool that
    // lost its mark.
    std::set<std::string> readOnly;
    for (const McpBridgeTool &tool : McpBridgeTool::all()) {
        if (tool.readOnly)
            readOnly.insert(tool.name);
    }
    EXPECT_EQ(readOnly, (std::set<std::string>{"document_summary", "track_read", "track_notes", "track_lyrics",
                                               "pitch_summary", "timing_read", "issues_list", "sing_status",
                                               "history_read", "selection_read"}));
}

TEST(McpBridgeToolTest, SharedPiecesKeepTheirShape)
{
    for (const char *name : {"document_summary", "pitch_summary", "sing_status", "history_read", "selection_read"}) {
        const Json &schema = McpBridgeTool::named(name)->inputSchema;
        EXPECT_TRUE(schema["properties"].empty()) << name;
        EXPECT_FALSE(schema.contains("required")) << name;
        EXPECT_TRUE(McpBridgeTool::named(name)->argumentNames().empty());
    }
    const Json &notes = McpBridgeTool::named("track_notes")->inputSchema["properties"]["limit"];
    const Json &lyrics = McpBridgeTool::named("track_lyrics")->inputSchema["properties"]["limit"];
    EXPECT_EQ(notes["description"], "Maximum number returned (default 200).");
    EXPECT_EQ(notes["maximum"], 500);
    EXPECT_EQ(lyrics["description"], "Maximum number returned (default 1000).");
    EXPECT_EQ(lyrics["maximum"], 2000);
    for (const char *name : {"pitch_flatten", "pitch_reset"}) {
        EXPECT_EQ(McpBridgeTool::named(name)->argumentNames(), (std::set<std::string>{"indices", "fromTick", "toTick"}));
        EXPECT_FALSE(McpBridgeTool::named(name)->inputSchema.contains("required"));
    }
    EXPECT_EQ(McpBridgeTool::named("edit_undo")->inputSchema, McpBridgeTool::named("edit_redo")->inputSchema);
    // The two decimal bounds stay decimals; every other bound is an integer.
    EXPECT_TRUE(McpBridgeTool::named("pitch_vibrato")->inputSchema["properties"]["rateHz"]["minimum"].is_number_float());
    EXPECT_TRUE(McpBridgeTool::named("track_mix")->inputSchema["properties"]["volume"]["maximum"].is_number_float());
    EXPECT_TRUE(McpBridgeTool::named("track_mix")->inputSchema["properties"]["pan"]["minimum"].is_number_integer());
}

// The largest lyrics_set call the schema allows must fit the request limit
// of the command channel, or the client could never send it.
TEST(McpBridgeToolTest, LargestLyricsCallTheSchemaAllowsFitsTheRequestLimit)
{
    const Json &schema = McpBridgeTool::named("lyrics_set")->inputSchema;
    const int maxEdits = schema["properties"]["edits"]["maxItems"];
    const int maxLength = schema["properties"]["edits"]["items"]["properties"]["lyric"]["maxLength"];
    // The limit is also written out in the tool's description, so the two must change together.
    EXPECT_NE(McpBridgeTool::named("lyrics_set")->description.find("Up to " + std::to_string(maxEdits) + " notes"),
              std::string::npos);
    Json edits = Json::array();
    std::string widest;
    for (int i = 0; i < maxLength; ++i)
        widest += "\u0001"; // a control character is written as six bytes
    // Each edit takes 40 bytes of JSON around the lyric, 19 of them for the digits of INT64_MAX,
    // plus six for each of the lyric's characters.
    for (int i = 0; i < maxEdits; ++i)
        edits.push_back({{"index", INT64_MAX}, {"lyric", widest}});
    // The number in the id is the largest signed 64-bit value too, so the id is as wide as such a
    // counter can make it.
    const Json request = {{"args", {{"track", INT64_MAX}, {"edits", edits}}}, {"command", "lyrics.set"},
                          {"id", "b9223372036854775807"}};
    EXPECT_LE(jsonText(request)->size(), kMaxRequestBytes);
}

} // namespace
} // namespace orvel_mcp
