#pragma once

// Runs a program (the built orvel-mcp, or node with a client script) as a
// child with pipes on its standard streams, the way an AI client does.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace orvel_mcp::test {

struct Environment {
    std::vector<std::pair<std::string, std::string>> set; // added or replaced
    std::vector<std::string> unset;
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string> &argv, const Environment &environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Writes all bytes to the child's standard input while collecting what it writes.
    void write(const std::string &bytes);
    // The next line of standard output without its line feed; none at end of output.
    std::optional<std::string> readLine();
    void closeInput();
    // Closes standard input, reads both outputs to their end and waits.
    int finish();

    const std::string &output() const { return m_stdout; } // not yet taken by readLine
    const std::string &errorOutput() const { return m_stderr; }

private:
    bool pump(bool wantWrite, int timeoutMs);

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_stdout;
    std::string m_stderr;
};

// The built bridge; ORVEL_MCP_SOCKET is unset unless the environment sets it.
std::vector<std::string> bridgeCommand();

// Feeds the whole input to a fresh bridge, closes its input and returns every
// reply line and the exit status.
struct BridgeRun {
    std::vector<std::string> lines;
    std::string errorOutput;
    int exitStatus = -1;
};
BridgeRun runBridge(const std::string &input, const Environment &environment = {});

} // namespace orvel_mcp::test
