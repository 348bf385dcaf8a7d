// A real MCP client drives the bridge: the official TypeScript SDK, installed
// from the npm registry into the build folder once and reused afterwards.
#include "bridge_process.h"
#include "test_listener.h"

#include "json_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace orvel_mcp {
namespace {

namespace fs = std::filesystem;

// Tries the folders of PATH in order and returns the full path from the first one where the name
// is executable. Without PATH, or with no match, the result is empty.
std::optional<std::string> findOnPath(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::stringstream entries(path ? path : "");
    for (std::string folder; std::getline(entries, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        // Empty entries, which a shell reads as the current folder, are skipped.
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// Installs the SDK unless a previous run left it in place.
bool ensureSdk(const std::string &npm, const fs::path &scratch, std::string &why)
{
    // The SDK's own package.json is the mark of a finished install; while it is there, npm is not
    // run at all.
    if (fs::exists(scratch / "node_modules/@modelcontextprotocol/sdk/package.json"))
        return true;
    fs::create_directories(scratch);
    const auto start = std::chrono::steady_clock::now();
    // The temporary stream closes at the end of the statement, so the file is complete before npm
    // reads it.
    std::ofstream(scratch / "package.json") << R"({"private":true,"type":"module"})" << '\n';
    test::ChildProcess install({npm, "install", "--prefix", scratch.string(), "--no-audit", "--no-fund",
                                "--fetch-timeout=30000", "--fetch-retries=1", "@modelcontextprotocol/sdk@1"},
                               {});
    const int status = install.finish();
    why = install.errorOutput();
    // The time goes into the build measure's report (tools/measure-build).
    std::cout << "[npm install] "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
    // A zero exit code alone is not enough: the file that the next run looks for must be there as
    // well.
    return status == 0 && fs::exists(scratch / "node_modules/@modelcontextprotocol/sdk/package.json");
}

Json textResult(const Json &callResult) { return callResult["content"][0]["text"]; }

// Node runs the script with the bridge binary and the listener's socket path as arguments. The
// script prints one JSON report, and everything checked afterwards comes from that report or from
// the listener's record.
TEST(McpSdkIntegrationTest, OfficialClientInitialisesListsAndCallsTools)
{
    const auto node = findOnPath("node");
    const auto npm = findOnPath("npm");
    if (!node || !npm)
        GTEST_SKIP() << "node or npm is not installed";
    const fs::path scratch = fs::path(ORVEL_BRIDGE_SCRATCH) / "mcp-sdk";
    std::string why;
    if (!ensureSdk(*npm, scratch, why))
        GTEST_SKIP() << "the MCP SDK could not be installed from the npm registry: " << why;
    // Node resolves packages from the script's folder, so the script runs from there.
    fs::copy_file(fs::path(ORVEL_TEST_FIXTURES) / "bridge/mcp_sdk_client.mjs", scratch / "mcp_sdk_client.mjs",
                  fs::copy_options::overwrite_existing);

    // Echoes the command and arguments back as the result, so the text of a tool result shows what
    // reached the application.
    test::TestListener listener(test::TestListener::answering([](const std::string &request) {
        const Json parsed = Json::parse(request);
        return Json({{"id", parsed["id"]}, {"ok", true},
                     {"result", {{"command", parsed["command"]}, {"args", parsed["args"]}}}})
            .dump();
    }));
    test::ChildProcess client({*node, (scratch / "mcp_sdk_client.mjs").string(), ORVEL_MCP_BINARY, listener.path()},
                              {{}, {"ORVEL_MCP_SOCKET"}});
    const int status = client.finish();
    // A failed client leaves no report to rely on, so the test stops here and shows its error
    // output.
    ASSERT_EQ(status, 0) << client.errorOutput();
    const Json report = Json::parse(client.output());

    EXPECT_EQ(report["serverVersion"], Json::parse(R"({"name":"orvel","version":"0.1.0"})"));
    EXPECT_EQ(report["capabilities"], Json::parse(R"({"tools":{"listChanged":false}})"));
    EXPECT_TRUE(report["hasInstructions"].get<bool>());
    // Stops the test on a wrong count, since index 34 is read below.
    ASSERT_EQ(report["tools"].size(), 35u);
    EXPECT_EQ(report["tools"][0], "document_summary");
    EXPECT_EQ(report["tools"][34], "selection_set");
    EXPECT_EQ(report["readOnly"].size(), 10u);
    EXPECT_EQ(report["schemaProblems"], Json::array());
    EXPECT_EQ(report["accepts"], Json::parse(R"({"validNotes":true,"lyricTooLong":false,"editWithOnlyIndex":false,
                                                  "unknownKey":false,"emptySelection":true})"));

    const Json &calls = report["calls"];
    EXPECT_EQ(calls["summary"]["isError"], false);
    EXPECT_EQ(textResult(calls["summary"]), R"({"args":{},"command":"document.summary"})");
    EXPECT_EQ(textResult(calls["notes"]), R"({"args":{"limit":10,"track":0},"command":"track.notes"})");
    EXPECT_EQ(calls["unknownArgument"]["isError"], true);
    EXPECT_EQ(textResult(calls["unknownArgument"]), "Unknown argument: track");
    // The bridge refuses an unknown tool with a JSON-RPC error, and the report holds it as a plain
    // string, unlike the unknown argument above, which is a tool result.
    EXPECT_NE(calls["unknownTool"].get<std::string>().find("Unknown tool: no_such_tool"), std::string::npos)
        << calls["unknownTool"];
    EXPECT_EQ(listener.requests().size(), 2u) << "refused calls never reach the application";
}

} // namespace
} // namespace orvel_mcp
