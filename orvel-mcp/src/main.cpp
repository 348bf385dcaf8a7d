// orvel-mcp: the Model Context Protocol server an AI client starts as a
// child process. It speaks JSON-RPC, one message per line, on standard input
// and output, and forwards every tool call to Orvel's command socket.
#include "app_launcher.h"
#include "mcp_bridge.h"
#include "message_loop.h"
#include "socket_client.h"
#include "support_paths.h"

#include <csignal>

int main()
{
    using namespace orvel_mcp;
    // A closed pipe or socket must fail the write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    const std::string socketPath = socketPathFromEnvironment();
    McpBridge bridge([socketPath](const std::string &request) { return sendCommandLine(request, socketPath, 30); },
                     makeLauncher());
    runMessageLoop(0, 1, [&bridge](const std::string &line) { return bridge.handleLine(line); });
    return 0;
}
