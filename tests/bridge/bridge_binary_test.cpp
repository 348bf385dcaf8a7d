// The built orvel-mcp, driven over pipes the way an AI client drives it.
#include "bridge_process.h"
#include "test_listener.h"

#include "json_text.h"

// By its path: the bridge's tests link no Qt, and have no include folder of
// the tests' own.
#include "../support/delayed_retry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel_mcp {
namespace {

using test::BridgeRun;
using test::runBridge;

// Replies are compared as whole strings, so the pong has its keys in sorted order while the ping
// need not.
std::string ping(int id) { return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"ping"})"; }
std::string pong(int id) { return R"({"id":)" + std::to_string(id) + R"(,"jsonrpc":"2.0","result":{}})"; }
const std::string kTooLarge = R"({"error":{"code":-32600,"message":"Request too large"},"id":null,"jsonrpc":"2.0"})";
// One mebibyte, 1024 * 1024 bytes. The rows below go past it by 70000 bytes and by a single byte.
constexpr std::size_t kLimit = 1048576;

TEST(BridgeBinaryTest, FramesMessagesByLineFeed)
{
    // In the last row the spaces before ping 6 are legal JSON padding, so the line would parse if
    // it were let through. Its length alone has to get it refused, even though its line feed is
    // already there when the limit is passed. The reply to ping 7 then shows that the bridge is
    // back in step.
    struct Case {
        const char *what;
        std::string input;
        std::vector<std::string> replies;
    } cases[] = {
        {"LF and CR LF alike, in order", ping(1) + "\n" + ping(2) + "\r\n" + ping(3) + "\n", {pong(1), pong(2), pong(3)}},
        {"blank lines unanswered", "\n \t\n" + ping(1) + "\n\r\n", {pong(1)}},
        {"unterminated last line unanswered", ping(1) + "\n" + ping(2), {pong(1)}},
        {"a form feed line is not blank",
         "\f\n", {R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"}},
        {"notifications unanswered", R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n" + ping(4) + "\n",
         {pong(4)}},
        {"over-long line answered once, the next one normally",
         std::string(kLimit + 70000, 'x') + "\n" + ping(5) + "\n", {kTooLarge, pong(5)}},
        {"over-long line whose line feed comes in its last read",
         std::string(kLimit + 1, ' ') + ping(6) + "\n" + ping(7) + "\n", {kTooLarge, pong(7)}},
    };
    for (const Case &c : cases) {
        // Each row gets its own process, so no state carries over. The override names a socket
        // that does not exist, which keeps a real application on the machine out of the test;
        // pings need none.
        const BridgeRun run = runBridge(c.input, {{{"ORVEL_MCP_SOCKET", "/nonexistent/mcp.sock"}}});
        EXPECT_EQ(run.lines, c.replies) << c.what;
        EXPECT_EQ(run.exitStatus, 0) << c.what;
        EXPECT_EQ(run.errorOutput, "") << c.what;
    }
}

TEST(BridgeBinaryTest, HandlesAMessageSplitOverSeveralReads)
{
    test::ChildProcess bridge(test::bridgeCommand(), {{{"ORVEL_MCP_SOCKET", "/nonexistent/mcp.sock"}}});
    // The first ten bytes are {"jsonrpc" with its quotes, so the piece sent first is no valid JSON
    // by itself and has to be kept until the rest arrives.
    const std::string second = ping(2);
    // The answer to the first message proves the bridge has read the half
    // of the second that came with it; the rest follows in a later read.
    bridge.write(ping(1) + "\n" + second.substr(0, 10));
    EXPECT_EQ(bridge.readLine(), pong(1));
    bridge.write(second.substr(10) + "\n");
    EXPECT_EQ(bridge.readLine(), pong(2));
    // A line past the limit without its line feed is answered at once.
    bridge.write(std::string(kLimit + 1, 'x'));
    EXPECT_EQ(bridge.readLine(), kTooLarge);
    // These bytes end the line already refused. They must bring no second refusal and no parse
    // error, so the next reply read is the one to ping 3.
    bridge.write("still the same line\n" + ping(3) + "\n");
    EXPECT_EQ(bridge.readLine(), pong(3));
    // Finishing closes the child's input; the bridge takes end of input as a normal end and exits
    // with 0.
    EXPECT_EQ(bridge.finish(), 0);
}

TEST(BridgeBinaryTest, ListsTheToolsOfTheGoldenFile)
{
    const BridgeRun run = runBridge(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})" "\n");
    ASSERT_EQ(run.lines.size(), 1u);
    std::ifstream file(std::string(ORVEL_TEST_FIXTURES) + "/bridge/tools_list.json");
    std::stringstream golden;
    golden << file.rdbuf();
    // The golden file is kept indented for reading. Parsing it and writing it again with jsonText
    // gives the compact, sorted form that the bridge sends, so the whole line can be compared.
    EXPECT_EQ(run.lines[0], R"({"id":1,"jsonrpc":"2.0","result":)" + jsonText(Json::parse(golden.str())).value() + "}");
}

TEST(BridgeBinaryTest, ForwardsToolCallsToTheOverriddenSocket)
{
    // The listener sends each request back as its answer, so one run shows both what the bridge
    // sent and how it wraps what it received.
    test::TestListener listener(test::TestListener::echoing());
    const std::string input =
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"notes_add","arguments":{"track":0,"notes":[{"tick":0,"pitch":60,"duration":480,"lyric":"ら/り"}]}}})" "\n"
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"sing_status"}})" "\n";
    const BridgeRun run = runBridge(input, {{{"ORVEL_MCP_SOCKET", listener.path()}}});
    // The tool notes_add goes out as the command notes.add, the keys are sorted, and a call
    // without arguments sends an empty object. The requests carry the ids b1 and b2, while the
    // client's ids were 1 and 2.
    const std::vector<std::string> expectedRequests = {
        R"({"args":{"notes":[{"duration":480,"lyric":"ら/り","pitch":60,"tick":0}],"track":0},"command":"notes.add","id":"b1"})",
        R"({"args":{},"command":"sing.status","id":"b2"})",
    };
    // The bridge has exited by now, so no further request can arrive during the comparison.
    EXPECT_EQ(listener.requests(), expectedRequests);
    ASSERT_EQ(run.lines.size(), 2u);
    const Json first = Json::parse(run.lines[0]);
    EXPECT_EQ(first["result"]["isError"], false);
    EXPECT_EQ(first["result"]["content"][0]["text"], expectedRequests[0]) << "the echoed request, written compact";
    EXPECT_EQ(run.errorOutput, "");
}

TEST(BridgeBinaryTest, AnswersAtOnceWhenNobodyListensAtTheOverriddenSocket)
{
    // With the socket overridden there is no launcher, so the bridge reports the failed connection
    // and does not try to start Orvel.
    const BridgeRun run = runBridge(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"document_summary"}})" "\n",
                                    {{{"ORVEL_MCP_SOCKET", "/nonexistent/mcp.sock"}}});
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(Json::parse(run.lines[0])["result"]["content"][0]["text"],
              R"(Orvel is not reachable. Open Orvel, turn on "Connect to AI" in its settings, and try again.)");
}

// Without an override the bridge looks where the application lives: the
// socket in its data folder, the switch in its settings file.
TEST(BridgeBinaryTest, ReadsTheSwitchFromTheApplicationsSettingsBeforeStartingIt)
{
    // This folder serves as the home of the child only; the test's own environment stays as it is.
    const std::string home = test::makeScratchFolder();
    ::mkdir((home + "/bin").c_str(), 0755);
    ::mkdir((home + "/.config").c_str(), 0755);
    ::mkdir((home + "/.config/Orvel").c_str(), 0755);
    std::ofstream(home + "/.config/Orvel/Orvel.conf") << "[General]\norvelMcpEnabled=false\n";
    // A stand-in application that must never be started.
    std::ofstream(home + "/bin/orvel") << "#!/bin/sh\ntouch '" << home << "/started'\n";
    ::chmod((home + "/bin/orvel").c_str(), 0755);

    const BridgeRun run = runBridge(
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"document_summary"}})" "\n",
        {{{"HOME", home}, {"PATH", home + "/bin:/usr/bin:/bin"}}, {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}});
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(Json::parse(run.lines[0])["result"]["content"][0]["text"],
              R"("Connect to AI" is off in Orvel's settings, so the AI cannot reach Orvel, and Orvel is not started automatically. Open Orvel, turn on "Connect to AI" in its settings, and try again.)");
    struct stat info {};
    EXPECT_NE(::stat((home + "/started").c_str(), &info), 0);
    test::removeTree(home);
}

// A FIFO or a device in the settings file's place is as if it were absent:
// the tool call is answered at once, and standard error says why. The FIFO
// is let go after three seconds, should the bridge wait on it.
TEST(BridgeBinaryTest, AnswersWhateverHoldsTheSettingsFilesPlace)
{
    struct Case {
        const char *what;
        // Creates the odd object at the path given, where nothing may exist yet: mkfifo and
        // symlink both refuse a name already taken.
        std::function<void(const std::string &path)> make;
    } cases[] = {
        {"a FIFO", [](const std::string &path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to a device",
         [](const std::string &path) { ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new home for each row, so that the path is free again for the next object.
        const std::string home = test::makeScratchFolder();
        ::mkdir((home + "/bin").c_str(), 0755);
        ::mkdir((home + "/.config").c_str(), 0755);
        ::mkdir((home + "/.config/Orvel").c_str(), 0755);
        const std::string settings = home + "/.config/Orvel/Orvel.conf";
        c.make(settings);
        std::ofstream(home + "/bin/orvel") << "#!/bin/sh\ntouch '" << home << "/started'\n";
        ::chmod((home + "/bin/orvel").c_str(), 0755);

        // Atomic because the releaser sets it while this thread is blocked in runBridge.
        std::atomic<bool> released{false};
        orvel::testing::DelayedRetry releaser(
            [&] {
                // Opens only while a reader waits in its own open, and only
                // a FIFO: the device row's link names /dev/null.
                struct stat status {};
                // Opening a FIFO for writing without blocking fails with ENXIO while nobody reads
                // it, so a valid descriptor proves that the bridge was waiting there. Opening and
                // closing it lets that reader go on to an end of file, so a bridge that waits
                // fails the test instead of hanging it. stat follows the link, so the device row
                // gets -1.
                const int fd = ::stat(settings.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)
                                   ? ::open(settings.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)
                                   : -1;
                if (fd >= 0) {
                    ::close(fd);
                    released = true;
                }
                return false;
            },
            std::chrono::seconds(3));
        const std::string call =
            R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"document_summary"}})";
        const BridgeRun run =
            runBridge(call + "\n", {{{"HOME", home}, {"PATH", home + "/bin:/usr/bin:/bin"}},
                                     {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}});
        // Stopped before the flag is checked and the home removed, since the callback uses both
        // the flag and the settings path by reference.
        releaser.stop();
        EXPECT_FALSE(released) << "the bridge waited on the settings file";
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_EQ(Json::parse(run.lines[0])["result"]["content"][0]["text"],
                  R"("Connect to AI" is off in Orvel's settings, so the AI cannot reach Orvel, and Orvel is not started automatically. Open Orvel, turn on "Connect to AI" in its settings, and try again.)");
        // Only standard error tells this case from a switch turned off by the user, so the message
        // has to name the path.
        EXPECT_NE(run.errorOutput.find(settings + " is not a regular file"), std::string::npos)
            << run.errorOutput;
        test::removeTree(home);
    }
}

} // namespace
} // namespace orvel_mcp
