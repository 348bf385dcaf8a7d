/*
 * Checks the bridge's protocol answers one line at a time, without pipes or a running application.
 * A line goes in as text, and the exact reply, or none, comes back. The cases cover the JSON-RPC
 * rules for ids, notifications and errors, the size limit, the choice of protocol version and the
 * tool list, which is held against a golden file that one of the tests can also rewrite.
 */
#include "mcp_bridge.h"
#include "mcp_bridge_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orvel_mcp {
namespace {

// The transport given here fails at once with notRunning. That is enough for these tests, whose
// messages the bridge answers by itself.
McpBridge bridgeWithoutApplication()
{
    return McpBridge([](const std::string &) { return TransportResult::failure(McpBridgeTransportError::notRunning); },
                     std::nullopt);
}

// Used wherever no usable id can be read: the id is of a wrong type, or the message is valid JSON
// but not an object.
const std::string kInvalidNullId = R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})";

TEST(McpBridgeTest, AnswersEachMessageByTheJsonRpcRules)
{
    // An empty reply means that nothing is sent. What decides is the id: without one the message
    // is a notification, even if it has no method. With an id, a result or error member marks a
    // response from the client, which also goes unanswered, while an id with neither these nor a
    // method is an invalid request.
    struct Case {
        std::string line;
        std::optional<std::string> reply;
    } cases[] = {
        {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":"a/b","method":"ping"})", R"({"id":"a/b","jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":-2.5,"method":"ping"})", R"({"id":-2.5,"jsonrpc":"2.0","result":{}})"},
        // Notifications and the client's responses get no answer.
        {R"({"jsonrpc":"2.0","method":"ping"})", std::nullopt},
        {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", std::nullopt},
        {R"({"jsonrpc":"2.0","id":5,"result":{}})", std::nullopt},
        {R"({"jsonrpc":"2.0","id":5,"error":{}})", std::nullopt},
        {R"({"jsonrpc":"2.0"})", std::nullopt},
        // Unusable ids.
        {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", kInvalidNullId},
        {R"({"jsonrpc":"2.0","id":true,"method":"ping"})", kInvalidNullId},
        {R"({"jsonrpc":"2.0","id":[1],"method":"ping"})", kInvalidNullId},
        // A readable id is echoed even when the version is wrong.
        {R"({"id":1,"method":"ping"})", R"({"error":{"code":-32600,"message":"Invalid Request"},"id":1,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"1.0","id":"x","method":"ping"})", R"({"error":{"code":-32600,"message":"Invalid Request"},"id":"x","jsonrpc":"2.0"})"},
        // No usable method.
        {R"({"jsonrpc":"2.0","id":5})", R"({"error":{"code":-32600,"message":"Invalid Request"},"id":5,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":5,"method":7})", R"({"error":{"code":-32600,"message":"Invalid Request"},"id":5,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":false})", kInvalidNullId},
        // Not an object, not JSON.
        {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", kInvalidNullId},
        {"42", kInvalidNullId},
        {R"("ping")", kInvalidNullId},
        {"{nope", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {"\f", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {std::string(100000, '['), R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        // Unknown method.
        {R"({"jsonrpc":"2.0","id":9,"method":"resources/list"})", R"({"error":{"code":-32601,"message":"Method not found: resources/list"},"id":9,"jsonrpc":"2.0"})"},
    };
    // One bridge serves all rows, so a bad message must not disturb the ones after it. No row
    // sends initialize, so pings are answered without it.
    McpBridge bridge = bridgeWithoutApplication();
    for (const Case &c : cases)
        EXPECT_EQ(bridge.handleLine(c.line), c.reply) << c.line;
}

TEST(McpBridgeTest, RefusesALineOverTheMessageLimit)
{
    McpBridge bridge = bridgeWithoutApplication();
    const std::string tooLarge = R"({"error":{"code":-32600,"message":"Request too large"},"id":null,"jsonrpc":"2.0"})";
    EXPECT_EQ(McpBridge::requestTooLargeLine(), tooLarge);
    std::string line = R"({"jsonrpc":"2.0","id":1,"method":"ping","pad":")";
    // Fills the open "pad" string with spaces. The 2 leaves room for the closing quote and brace,
    // which makes the line exactly kMaxMessageBytes long, the largest size still accepted.
    line += std::string(kMaxMessageBytes - line.size() - 2, ' ') + "\"}";
    ASSERT_EQ(line.size(), kMaxMessageBytes);
    EXPECT_EQ(bridge.handleLine(line), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    // Goes in before the closing quote, so the line remains valid JSON and only its length, now
    // one byte over, can get it refused.
    line.insert(line.size() - 2, " ");
    EXPECT_EQ(bridge.handleLine(line), tooLarge);
}

TEST(McpBridgeTest, NegotiatesTheProtocolVersion)
{
    // A known version is echoed. An unknown one, a number, a missing member or params that are no
    // object all get 2025-06-18.
    struct Case {
        const char *params;
        const char *answered;
    } cases[] = {
        {R"({"protocolVersion":"2025-06-18"})", "2025-06-18"},
        {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
        {R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
        {R"({"protocolVersion":"2099-01-01"})", "2025-06-18"},
        {R"({"protocolVersion":20250326})", "2025-06-18"},
        {R"({})", "2025-06-18"},
        {R"("2025-03-26")", "2025-06-18"},
    };
    McpBridge bridge = bridgeWithoutApplication();
    for (const Case &c : cases) {
        // The params text is pasted in unquoted, so a row can also supply a bare string in place
        // of an object.
        const std::string line =
            std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)") + c.params + "}";
        const Json reply = Json::parse(bridge.handleLine(line).value());
        EXPECT_EQ(reply["result"]["protocolVersion"], c.answered) << c.params;
        EXPECT_EQ(reply["result"]["capabilities"], Json::parse(R"({"tools":{"listChanged":false}})"));
        EXPECT_EQ(reply["result"]["serverInfo"], Json::parse(R"({"name":"orvel","version":"0.1.0"})"));
        EXPECT_TRUE(reply["result"]["instructions"].get<std::string>().starts_with("Tools for Orvel"));
    }
    // Here the params member is missing altogether, which differs from the empty object in the
    // table.
    const Json bare = Json::parse(bridge.handleLine(R"({"jsonrpc":"2.0","id":1,"method":"initialize"})").value());
    EXPECT_EQ(bare["result"]["protocolVersion"], "2025-06-18");
}

// The reviewed tools/list answer. ORVEL_UPDATE_GOLDEN=1 rewrites it after a
// deliberate change to the table; review the diff before committing.
TEST(McpBridgeTest, ListsTheToolsExactlyAsTheReviewedGoldenFile)
{
    McpBridge bridge = bridgeWithoutApplication();
    // The cursor has no effect: the answer is still the complete list.
    const std::string reply = bridge.handleLine(R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{"cursor":"x"}})").value();
    const Json result = Json::parse(reply)["result"];
    const std::string goldenPath = std::string(ORVEL_TEST_FIXTURES) + "/bridge/tools_list.json";
    // The file is rewritten from the current reply and then read back below, so the comparison
    // holds in such a run. The last argument of dump keeps non-ASCII text as it is instead of
    // escaping it.
    if (const char *update = std::getenv("ORVEL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(goldenPath) << result.dump(2, ' ', false) << '\n';
    }
    std::ifstream file(goldenPath);
    ASSERT_TRUE(file) << goldenPath;
    std::stringstream text;
    text << file.rdbuf();
    const Json golden = Json::parse(text.str());
    // Compares values only, so the file's indentation and key order play no part here; the bytes
    // are covered by the search in the reply text.
    EXPECT_EQ(result, golden);
    // Byte for byte: the compact, sorted form of the golden file is the reply's result.
    EXPECT_NE(reply.find(jsonText(golden).value()), std::string::npos);
}

} // namespace
} // namespace orvel_mcp
