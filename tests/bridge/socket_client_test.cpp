/*
 * Checks sendCommandLine against listeners on Unix domain sockets: what it returns for a good
 * answer, which failures count as not running, broken or timed out, and that a listener owned by
 * another user gets nothing. The dividing line is the connection: without one the result is
 * notRunning, after it broken or timeout. Size limits are tried at the exact value and one byte
 * beyond. The tests on the peer's user replace the lookup or, when run as root, start a listener
 * under another user in a child process.
 */
#include "socket_client.h"

#include "test_listener.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel_mcp {
namespace {

using test::TestListener;
using namespace std::chrono_literals;

// Short enough to keep the suite quick, long enough for a loaded machine.
constexpr auto kShortTimeout = 300ms;

TEST(SocketClientTest, SendsOneLineAndReturnsTheFirstAnswerLine)
{
    struct Case {
        const char *what;
        // Sent to the client byte for byte. Only a line feed ends the answer, so a carriage return
        // stays in it, and a byte that is not valid UTF-8 becomes U+FFFD, written EF BF BD.
        std::string reply;
        std::string answer;
    } cases[] = {
        {"one line", "{\"ok\":true}\n", "{\"ok\":true}"},
        {"two lines: the first counts", "first\nsecond\n", "first"},
        {"carriage return kept", "x\r\n", "x\r"},
        {"invalid UTF-8 replaced", "\xFF\n", "\xEF\xBF\xBD"},
    };
    for (const Case &c : cases) {
        TestListener listener(TestListener::sendingRaw(c.reply));
        const TransportResult result = sendCommandLine(R"({"id":"b1"})", listener.path(), 5);
        ASSERT_TRUE(result.hasAnswer()) << c.what;
        EXPECT_EQ(result.answerLine(), c.answer) << c.what;
        EXPECT_EQ(listener.requests(), std::vector<std::string>{R"({"id":"b1"})"}) << c.what;
    }
}

TEST(SocketClientTest, ReportsNotRunningWhenNoConnectionCanBeMade)
{
    const std::string folder = test::makeScratchFolder();
    const std::string missing = folder + "/none.sock";
    const std::string plainFile = folder + "/file.sock";
    std::ofstream(plainFile) << "x";
    // A socket file whose listener has gone: connection refused.
    const std::string stale = folder + "/stale.sock";
    {
        // The socket is bound but never listens, and close() leaves its file behind, so connecting
        // to it is refused.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    }
    for (const std::string &path : {missing, plainFile, stale, std::string(104, '/')})
        EXPECT_TRUE(sendCommandLine("{}", path, 1).isNotRunning()) << path;
    test::removeTree(folder);
}

TEST(SocketClientTest, TriesAPathOfExactlyTheLimit)
{
    TestListener listener(TestListener::sendingRaw("ok\n"));
    // Pad with extra slashes: the same socket, a path of exactly 103 bytes.
    const std::string padded = std::string(kMaxSocketPathBytes - listener.path().size(), '/') + listener.path();
    ASSERT_EQ(padded.size(), kMaxSocketPathBytes);
    EXPECT_TRUE(sendCommandLine("{}", padded, 5).hasAnswer());
    // One more slash makes 104 bytes for the same socket. It has to fail on length alone, so the
    // listener still counts one request.
    EXPECT_TRUE(sendCommandLine("{}", "/" + padded, 5).isNotRunning());
    EXPECT_EQ(listener.requests().size(), 1u);
}

TEST(SocketClientTest, ReportsBrokenOrTimeoutOnceConnected)
{
    // A complete JSON object is still broken without its line feed, since only the line feed shows
    // that the answer is whole.
    struct Case {
        const char *what;
        TestListener::Behaviour behaviour;
        McpBridgeTransportError error;
    } cases[] = {
        {"closes without answering", TestListener::sendingRaw(""), McpBridgeTransportError::broken},
        {"answer without a line feed", TestListener::sendingRaw("{\"ok\":true}"), McpBridgeTransportError::broken},
        {"answer over 16 MiB without a line feed", TestListener::sendingRaw(std::string(kMaxAnswerBytes + 1, 'x')),
         McpBridgeTransportError::broken},
        {"never answers", TestListener::silentUntilClosed(), McpBridgeTransportError::timeout},
    };
    for (Case &c : cases) {
        TestListener listener(std::move(c.behaviour));
        const TransportResult result = sendCommandLine("{}", listener.path(), kShortTimeout);
        ASSERT_FALSE(result.hasAnswer()) << c.what;
        EXPECT_EQ(result.error(), c.error) << c.what;
    }
}

TEST(SocketClientTest, AcceptsAnAnswerOfExactlySixteenMebibytes)
{
    TestListener listener(TestListener::sendingRaw(std::string(kMaxAnswerBytes, 'x') + "\n"));
    const TransportResult result = sendCommandLine("{}", listener.path(), 5);
    ASSERT_TRUE(result.hasAnswer());
    EXPECT_EQ(result.answerLine().size(), kMaxAnswerBytes);
}

} // namespace
} // namespace orvel_mcp

namespace orvel_mcp {
namespace {

// Another user's listener at the socket path gets no byte of the request.
// The peer's user comes from a stand-in lookup, so this runs unprivileged.
TEST(SocketClientTest, RefusesAListenerOfAnotherUser)
{
    const struct {
        const char *what;
        // Takes the connected descriptor and returns the user at the other end. The root row
        // switches to user 1 when the test itself runs as root, because 0 would then be its own
        // user.
        PeerUserLookup lookup;
    } cases[] = {
        {"another user", [](int) -> std::optional<uid_t> { return ::getuid() + 1; }},
        {"root", [](int) -> std::optional<uid_t> { return ::getuid() == 0 ? 1 : 0; }},
        {"a user that cannot be told", [](int) -> std::optional<uid_t> { return std::nullopt; }},
    };
    for (const auto &c : cases) {
        TestListener listener(TestListener::sendingRaw("{\"ok\":true}\n"));
        const TransportResult result = sendCommandLine(R"({"id":"b1"})", listener.path(), 5s, c.lookup);
        ASSERT_FALSE(result.hasAnswer()) << c.what;
        EXPECT_EQ(result.error(), McpBridgeTransportError::broken) << c.what;
        // The listener sees the connection close without a byte.
        for (int waited = 0; listener.requests().empty() && waited < 3000; ++waited)
            std::this_thread::sleep_for(10ms);
        // One empty entry means that a connection was made and closed without a byte; an empty
        // list would mean it was not seen yet. The loop above gives the listener up to 3000 times
        // 10 ms, 30 seconds, to record it.
        EXPECT_EQ(listener.requests(), std::vector<std::string>{""}) << c.what;
    }
    // The same listener, reported as this user, gets the request.
    TestListener listener(TestListener::sendingRaw("{\"ok\":true}\n"));
    EXPECT_TRUE(sendCommandLine("{}", listener.path(), 5s, &peerUserOf).hasAnswer());
}

TEST(SocketClientTest, ThePeerLookupTellsThisUser)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(peerUserOf(pair[0]), ::getuid());
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_EQ(peerUserOf(-1), std::nullopt);
}

// The real credential check against a listener of another user; only root
// can start one.
TEST(SocketClientTest, RefusesARealListenerOfAnotherUserWhenRunAsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a listener as another user";
    const std::string folder = test::makeScratchFolder();
    ::chmod(folder.c_str(), 0777);
    const std::string path = folder + "/mcp.sock";
    // The child writes to this pipe once it listens, so the parent does not connect too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The group has to change first, since setgid needs the rights that setuid gives away. The
    // child leaves through _exit in each branch, so it does not run the rest of the test program.
    if (child == 0) {
        // Drop to "nobody" before listening: the peer credentials are taken then.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
            ::_exit(3);
        [[maybe_unused]] const ssize_t signalled = ::write(ready[1], "r", 1);
        const int connection = ::accept(fd, nullptr, nullptr);
        char byte = 0;
        ::_exit(::read(connection, &byte, 1) == 0 ? 0 : 1); // 0: nothing was sent
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its write end, so if the child ends early this read returns 0 and the
    // test stops instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const TransportResult result = sendCommandLine(R"({"id":"b1"})", path, 5);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(result.hasAnswer());
    EXPECT_EQ(result.error(), McpBridgeTransportError::broken);
    // Status 0 means the child's read met the end of the stream; 1 stands for a received byte or a
    // read error, 2 for a failed change of user and 3 for a failed bind or listen.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the listener received bytes";
    test::removeTree(folder);
}

} // namespace
} // namespace orvel_mcp
