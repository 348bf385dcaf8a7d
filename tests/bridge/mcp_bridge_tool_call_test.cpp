/*
 * Drives the bridge's tools/call path with JSON-RPC lines and checks both the reply and what is
 * handed on to the application. A scripted channel serves as the send function, so request text,
 * ids and the number of sends can be compared exactly, and a fake launcher supplies a clock that
 * moves only when told to. The last test uses the socket client and a listener instead. Malformed
 * calls must come back as JSON-RPC errors, later failures as tool results with isError set. Both
 * fakes hand out callbacks that point back at them, so they must outlive the bridge.
 */
#include "mcp_bridge.h"

#include "socket_client.h"
#include "test_listener.h"

#include <gtest/gtest.h>

#include <deque>

namespace orvel_mcp {
namespace {

using Error = McpBridgeTransportError;

// A scripted application side: each send takes the next result (the last
// one repeats) and records the request text.
struct FakeChannel {
    // The script must hold at least one result, since the send function reads its front without a
    // check.
    explicit FakeChannel(std::deque<TransportResult> answers) : script(std::move(answers)) {}

    std::deque<TransportResult> script;
    std::vector<std::string> sent;

    // The returned function captures this, so the channel has to stay alive and in place while a
    // bridge holds it. The script shrinks only while more than one result is left: {notRunning,
    // answered} gives notRunning once and then answered for every later send.
    McpBridge::Send send()
    {
        return [this](const std::string &request) {
            sent.push_back(request);
            TransportResult next = script.front();
            if (script.size() > 1)
                script.pop_front();
            return next;
        };
    }
};

// Pastes params into the line as raw JSON, so a test can pass a string or an odd object as well as
// a valid call. value() throws if the bridge gives no reply, which fails the test.
Json call(McpBridge &bridge, const std::string &params)
{
    const std::string line = R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":)" + params + "}";
    return Json::parse(bridge.handleLine(line).value());
}

// Reads the first content item of a tool result. A JSON-RPC error reply has no result member, so
// this and toolFailed are only for replies known to be tool results.
std::string toolText(const Json &reply) { return reply["result"]["content"][0]["text"]; }
bool toolFailed(const Json &reply) { return reply["result"]["isError"]; }

// A call whose name or arguments cannot be used does not become a tool result: the reply carries
// code -32602 and the request's own id, nothing is sent and no command number is used up.
TEST(McpBridgeToolCallTest, RefusesMalformedCallsAsJsonRpcErrors)
{
    struct Case {
        const char *params;
        const char *message;
    } cases[] = {
        {"{}", "Invalid params: name is required"},
        {R"({"name":5})", "Invalid params: name is required"},
        {R"("document_summary")", "Invalid params: name is required"},
        {R"({"name":"document.summary"})", "Unknown tool: document.summary"},
        {R"({"name":"document_summary","arguments":[]})", "Invalid params: arguments must be an object"},
        {R"({"name":"document_summary","arguments":"x"})", "Invalid params: arguments must be an object"},
    };
    FakeChannel channel({TransportResult::answer(R"({"ok":true})")});
    McpBridge bridge(channel.send(), std::nullopt);
    for (const Case &c : cases) {
        const Json reply = call(bridge, c.params);
        EXPECT_EQ(reply["error"]["code"], -32602) << c.params;
        EXPECT_EQ(reply["error"]["message"], c.message) << c.params;
        EXPECT_EQ(reply["id"], 7);
    }
    const Json noParams = Json::parse(bridge.handleLine(R"({"jsonrpc":"2.0","id":7,"method":"tools/call"})").value());
    EXPECT_EQ(noParams["error"]["message"], "Invalid params: name is required");
    EXPECT_TRUE(channel.sent.empty());
    EXPECT_EQ(bridge.commandCounter(), 0);
}

TEST(McpBridgeToolCallTest, RefusesUnknownArgumentNamesWithoutForwarding)
{
    FakeChannel channel({TransportResult::answer(R"({"ok":true})")});
    McpBridge bridge(channel.send(), std::nullopt);
    // fromTick is an argument of pitch_reset and goes unmentioned; the two others are listed in
    // sorted order, although zeta comes first in the call.
    const Json reply = call(bridge, R"({"name":"pitch_reset","arguments":{"zeta":1,"track":0,"fromTick":3}})");
    EXPECT_TRUE(toolFailed(reply));
    EXPECT_EQ(toolText(reply), "Unknown argument: track, zeta");
    const Json none = call(bridge, R"({"name":"history_read","arguments":{"x":1}})");
    EXPECT_EQ(toolText(none), "Unknown argument: x");
    EXPECT_TRUE(channel.sent.empty());
    EXPECT_EQ(bridge.commandCounter(), 0);
}

TEST(McpBridgeToolCallTest, ForwardsOneSortedRequestLineWithARunningId)
{
    // The first send fails, and a broken connection still uses up its number, so the second call
    // goes out as b2.
    FakeChannel channel({TransportResult::failure(Error::broken), TransportResult::answer(R"({"ok":true,"result":[]})")});
    McpBridge bridge(channel.send(), std::nullopt);
    // A value that breaks the schema's bounds is still forwarded: the application judges values.
    call(bridge, R"({"name":"track_notes","arguments":{"track":0,"limit":99999,"fromTick":1}})");
    call(bridge, R"({"name":"document_summary","arguments":null})");
    ASSERT_EQ(channel.sent.size(), 2u);
    // Keys are sorted at both levels, args before command before id and fromTick before limit
    // before track, so the text can be compared byte for byte whatever order the caller used.
    EXPECT_EQ(channel.sent[0], R"({"args":{"fromTick":1,"limit":99999,"track":0},"command":"track.notes","id":"b1"})");
    EXPECT_EQ(channel.sent[1], R"({"args":{},"command":"document.summary","id":"b2"})");
}

TEST(McpBridgeToolCallTest, SendsRequestsUpToTheLimitAndRefusesLarger)
{
    FakeChannel channel({TransportResult::answer(R"({"ok":true})")});
    McpBridge bridge(channel.send(), std::nullopt);
    // This is the whole request with an empty path, 56 bytes. Filling the path with
    // kMaxRequestBytes minus that many plain letters, which need no escaping, makes the request
    // exactly as long as the limit.
    const std::string frame = R"({"args":{"path":""},"command":"document.open","id":"b1"})";
    const std::string path(kMaxRequestBytes - frame.size(), 'p');
    const Json fits = call(bridge, R"({"name":"document_open","arguments":{"path":")" + path + "\"}}");
    ASSERT_EQ(channel.sent.size(), 1u);
    EXPECT_EQ(channel.sent[0].size(), kMaxRequestBytes);
    EXPECT_FALSE(toolFailed(fits));

    // The next id, b2, is as long as b1, so one more byte of path passes the limit.
    const Json larger = call(bridge, R"({"name":"document_open","arguments":{"path":")" + path + "p\"}}");
    EXPECT_TRUE(toolFailed(larger));
    EXPECT_EQ(toolText(larger), "The request is too large.");
    EXPECT_EQ(channel.sent.size(), 1u);
    // The refused call has taken number 2 although nothing was sent, so the ids the application
    // sees can have gaps.
    EXPECT_EQ(bridge.commandCounter(), 2);
}

// Each row is one result of the transport and the tool result it must turn into. The request id is
// b1, so a string id of b9 is refused, while a missing or numeric id is let through. Error code
// and message are used only when they are strings; otherwise the code falls back to "error" and
// the message to nothing, which gives the text "error: ".
TEST(McpBridgeToolCallTest, MapsTheApplicationsAnswerToAToolResult)
{
    struct Case {
        const char *what;
        TransportResult sent;
        bool isError;
        const char *text;
    } cases[] = {
        {"result as compact sorted JSON", TransportResult::answer(R"({"ok":true,"id":"b1","result":{"z":"a/b","a":[1,2.5]}})"), false, R"({"a":[1,2.5],"z":"a/b"})"},
        {"no id is accepted", TransportResult::answer(R"({"ok":true,"result":3})"), false, "3"},
        {"no result", TransportResult::answer(R"({"ok":true,"id":"b1"})"), false, "null"},
        {"carriage return is white space", TransportResult::answer("{\"ok\":true,\"result\":\"x\"}\r"), false, "\"x\""},
        {"numeric id not compared", TransportResult::answer(R"({"ok":true,"id":2,"result":1})"), false, "1"},
        {"other request", TransportResult::answer(R"({"ok":true,"id":"b9","result":1})"), true, "Orvel answered a different request."},
        {"application error", TransportResult::answer(R"({"ok":false,"id":"b1","error":{"code":"noDocument","message":"No song is open."}})"), true, "noDocument: No song is open."},
        {"error without details", TransportResult::answer(R"({"ok":false})"), true, "error: "},
        {"error with odd fields", TransportResult::answer(R"({"ok":false,"error":{"code":3,"message":["m"]}})"), true, "error: "},
        {"ok not Boolean", TransportResult::answer(R"({"ok":1,"result":1})"), true, "Orvel answered in an unknown form."},
        {"not an object", TransportResult::answer("[true]"), true, "Orvel answered in an unknown form."},
        {"not JSON", TransportResult::answer("hello"), true, "Orvel answered in an unknown form."},
        {"nested too deep", TransportResult::answer("{\"ok\":true,\"result\":" + std::string(5000, '[') + "}"), true, "Orvel answered in an unknown form."},
        {"timeout", TransportResult::failure(Error::timeout), true, "Orvel did not answer in time."},
        {"broken", TransportResult::failure(Error::broken), true, "The connection to Orvel was cut."},
        {"nobody listens, no launcher", TransportResult::failure(Error::notRunning), true,
         R"(Orvel is not reachable. Open Orvel, turn on "Connect to AI" in its settings, and try again.)"},
    };
    // A new bridge for each row starts numbering at b1 again, which the ids in the answers rely
    // on.
    for (const Case &c : cases) {
        FakeChannel channel({c.sent});
        McpBridge bridge(channel.send(), std::nullopt);
        const Json reply = call(bridge, R"({"name":"document_summary","arguments":{}})");
        EXPECT_EQ(reply["id"], 7) << c.what;
        EXPECT_EQ(toolFailed(reply), c.isError) << c.what;
        EXPECT_EQ(toolText(reply), c.text) << c.what;
        EXPECT_EQ(reply["result"]["content"][0]["type"], "text");
        EXPECT_EQ(channel.sent.size(), 1u) << c.what << ": sent at most once";
    }
}

// A launcher on a fake clock: every sleep advances it, and every call is logged.
struct FakeLauncher {
    explicit FakeLauncher(bool on = true, bool alreadyRunning = false, std::optional<std::string> error = {},
                          double startRequestTakes = 0)
        : enabled(on), running(alreadyRunning), launchError(std::move(error)), launchTakes(startRequestTakes)
    {
    }

    bool enabled;
    bool running;
    std::optional<std::string> launchError;
    // Seconds the clock moves on during launch, for a start request that is itself slow.
    double launchTakes;
    double clock = 100;
    std::vector<std::string> events;

    // The callbacks capture this, so make() must be called on the object in its final place; a
    // later copy would keep its own clock and events while the callbacks go on using the first.
    McpBridgeLauncher make()
    {
        McpBridgeLauncher launcher;
        launcher.isEnabled = [this] { events.push_back("isEnabled"); return enabled; };
        launcher.isRunning = [this] { events.push_back("isRunning"); return running; };
        launcher.launch = [this] { events.push_back("launch"); clock += launchTakes; return launchError; };
        launcher.sleep = [this](double s) { clock += s; };
        launcher.now = [this] { return clock; };
        launcher.log = [this](const std::string &line) { events.push_back("log " + line); };
        return launcher;
    }
};

// A notRunning result leads to the launcher, and the recorded events fix the order: the setting is
// asked first, then whether the application runs, and launch comes only if it does not. The
// request is then sent again until it is answered, fails in another way or the 20 seconds are
// over.
TEST(McpBridgeToolCallTest, StartsTheApplicationOnlyWhenAllowedAndWaitsForIt)
{
    const TransportResult notRunning = TransportResult::failure(Error::notRunning);
    const TransportResult answered = TransportResult::answer(R"({"ok":true,"result":1})");
    struct Case {
        const char *what;
        FakeLauncher launcher;
        std::deque<TransportResult> script;
        // Sends in total, the first attempt included. A full wait gives 81: one attempt and 80
        // retries over 20 seconds, a quarter of a second apart on average. When launch itself
        // moves the clock by 20, from 100 to 120, the wait is already over, yet one retry is still
        // made, hence 2.
        std::size_t sends;
        bool isError;
        std::string text;
        std::vector<std::string> events;
    } cases[] = {
        {"switched off", FakeLauncher(false), {notRunning}, 1, true,
         R"("Connect to AI" is off in Orvel's settings, so the AI cannot reach Orvel, and Orvel is not started automatically. Open Orvel, turn on "Connect to AI" in its settings, and try again.)",
         {"isEnabled"}},
        {"start refused", FakeLauncher(true, false, "No such file or directory"), {notRunning}, 1, true,
         R"(Orvel could not be started (No such file or directory). Open Orvel, turn on "Connect to AI" in its settings, and try again.)",
         {"isEnabled", "isRunning", "launch"}},
        {"started and answers on the third try", FakeLauncher(), {notRunning, notRunning, notRunning, answered}, 4, false, "1",
         {"isEnabled", "isRunning", "launch", "log orvel-mcp: started Orvel; waiting for it to accept the connection"}},
        {"started but never listens", FakeLauncher(), {notRunning}, 81, true,
         R"(Orvel was asked to start but did not accept the connection within 20 seconds. Make sure "Connect to AI" is on in its settings, and try again.)",
         {"isEnabled", "isRunning", "launch", "log orvel-mcp: started Orvel; waiting for it to accept the connection"}},
        {"already running, never listens", FakeLauncher(true, true), {notRunning}, 81, true,
         R"(Orvel is open but did not accept AI connections within 20 seconds. Make sure "Connect to AI" is on in its settings (turn it off and on again if it already is), and try again.)",
         {"isEnabled", "isRunning"}},
        {"start request used up the wait: one retry", FakeLauncher(true, false, {}, 20), {notRunning}, 2, true,
         R"(Orvel was asked to start but did not accept the connection within 20 seconds. Make sure "Connect to AI" is on in its settings, and try again.)",
         {"isEnabled", "isRunning", "launch", "log orvel-mcp: started Orvel; waiting for it to accept the connection"}},
        {"a time-out in the loop ends it", FakeLauncher(true, true), {notRunning, TransportResult::failure(Error::timeout)}, 2, true,
         "Orvel did not answer in time.", {"isEnabled", "isRunning"}},
    };
    for (Case &c : cases) {
        FakeChannel channel(c.script);
        McpBridge bridge(channel.send(), c.launcher.make());
        const Json reply = call(bridge, R"({"name":"sing_status"})");
        EXPECT_EQ(toolFailed(reply), c.isError) << c.what;
        EXPECT_EQ(toolText(reply), c.text) << c.what;
        EXPECT_EQ(c.launcher.events, c.events) << c.what;
        ASSERT_EQ(channel.sent.size(), c.sends) << c.what;
        for (const auto &request : channel.sent)
            EXPECT_EQ(request, channel.sent.front()) << c.what << ": the same line with the same id";
        // One call uses one number however often it is sent, which also keeps the id the same over
        // all retries.
        EXPECT_EQ(bridge.commandCounter(), 1) << c.what;
    }
}

} // namespace
} // namespace orvel_mcp

namespace orvel_mcp {
namespace {

using test::TestListener;

// The whole road of one call: bridge, socket client and a listener that
// answers, stays silent, hangs up or is not there at all.
TEST(McpBridgeToolCallTest, ForwardsThroughARealSocketAndMapsEachOutcome)
{
    struct Case {
        const char *what;
        TestListener::Behaviour behaviour;
        bool isError;
        std::string text;
    } cases[] = {
        {"answers", TestListener::answering([](const std::string &) { return R"({"id":"b1","ok":true,"result":{"n":1}})"; }),
         false, R"({"n":1})"},
        {"refuses with its own error",
         TestListener::answering([](const std::string &) { return R"({"id":"b1","ok":false,"error":{"code":"badArgs","message":"track 9 does not exist"}})"; }),
         true, "badArgs: track 9 does not exist"},
        {"stays silent", TestListener::silentUntilClosed(), true, "Orvel did not answer in time."},
        {"hangs up", TestListener::sendingRaw(""), true, "The connection to Orvel was cut."},
    };
    for (Case &c : cases) {
        TestListener listener(std::move(c.behaviour));
        McpBridge bridge(
            [path = listener.path()](const std::string &request) {
                return sendCommandLine(request, path, std::chrono::milliseconds(300));
            },
            std::nullopt);
        const Json reply = call(bridge, R"({"name":"track_read","arguments":{"track":9}})");
        EXPECT_EQ(toolFailed(reply), c.isError) << c.what;
        EXPECT_EQ(toolText(reply), c.text) << c.what;
        // The listener must have had exactly one request even where no usable answer came back, so
        // neither silence nor a hang-up leads to a second send.
        EXPECT_EQ(listener.requests(), std::vector<std::string>{R"({"args":{"track":9},"command":"track.read","id":"b1"})"})
            << c.what;
    }
    // The folder exists but holds no socket, so the client reports notRunning, and without a
    // launcher the bridge answers with advice instead of waiting.
    const std::string folder = test::makeScratchFolder();
    McpBridge nobody([&](const std::string &request) { return sendCommandLine(request, folder + "/mcp.sock", 1); },
                     std::nullopt);
    EXPECT_EQ(toolText(call(nobody, R"({"name":"track_read","arguments":{"track":0}})")),
              R"(Orvel is not reachable. Open Orvel, turn on "Connect to AI" in its settings, and try again.)");
    test::removeTree(folder);
}

} // namespace
} // namespace orvel_mcp
