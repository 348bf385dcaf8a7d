/*
 * Runs a child program with pipes on its three standard streams and moves bytes both ways without
 * deadlock. One poll step drains the child's output and error into two string buffers; writing,
 * reading a line and finishing all wait through it, so a child blocked on a full output pipe is
 * relieved even while it is being fed. A descriptor is set to -1 once closed, and the loops stop
 * on that value. The one-shot runner at the end feeds all input, waits for the exit and cuts the
 * collected output into lines.
 */
#include "bridge_process.h"

#include <cerrno>
#include <csignal>
#include <map>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace orvel_mcp::test {

namespace {

// A guard against a hung child, not a measurement: generous on purpose.
constexpr int kGiveUpMs = 120000;

// Starts from this process's own environment, removes the unset names and then applies the set
// ones, so a name in both lists ends up set. The map keeps one entry for each name.
std::vector<std::string> environmentFor(const Environment &changes)
{
    std::map<std::string, std::string> values;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Split at the first equals sign, since a value may hold more: "A=b=c" is A with the value
        // "b=c".
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto &name : changes.unset)
        values.erase(name);
    for (const auto &[name, value] : changes.set)
        values[name] = value;
    std::vector<std::string> result;
    for (const auto &[name, value] : values)
        result.push_back(name + "=" + value);
    return result;
}

// Does a single read, so call it when poll has reported the descriptor. At end of file or on a
// real error it closes the descriptor and sets the caller's variable to -1; an interrupted read
// changes nothing.
void readAvailable(int &fd, std::string &into)
{
    char block[65536];
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got > 0) {
        into.append(block, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string> &argv, const Environment &environment)
{
    int in[2], out[2], err[2];
    // Close-on-exec keeps the parent's pipe ends out of the child. A child holding the write end
    // of its own input would not see that input end. The copies made by dup2 do not inherit the
    // flag, so streams 0 to 2 stay open.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const std::vector<std::string> env = environmentFor(environment);
    // Built before the fork, as allocating memory in the child of a process with several threads
    // can deadlock. The pointers refer to strings in argv and env, which must stay unchanged until
    // execve.
    std::vector<char *> argvPointers, envPointers;
    for (const auto &arg : argv)
        argvPointers.push_back(const_cast<char *>(arg.c_str()));
    argvPointers.push_back(nullptr);
    for (const auto &entry : env)
        envPointers.push_back(const_cast<char *>(entry.c_str()));
    envPointers.push_back(nullptr);

    m_pid = ::fork();
    // execve does not search PATH, so the first argument has to be a path. If it fails, the child
    // leaves with 127, as a shell does, and _exit skips the exit handlers and stream buffers
    // copied from the parent.
    if (m_pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execve(argvPointers[0], argvPointers.data(), envPointers.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends were closed just before; an output end left open here would keep end of
    // file from being seen. The input end is made non-blocking so that a full pipe sends write
    // back to pump.
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
    ::fcntl(m_in, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    // Still positive only if finish has not reaped the child. It is killed first, so that finish
    // need not wait for it to end by itself.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        finish();
    }
}

// One round of waiting. True means the caller may try again; false means that no stream is left to
// watch, the time ran out or poll failed. An interrupted poll counts as true.
bool ChildProcess::pump(bool wantWrite, int timeoutMs)
{
    pollfd entries[3];
    nfds_t count = 0;
    if (m_out >= 0)
        entries[count++] = {m_out, POLLIN, 0};
    if (m_err >= 0)
        entries[count++] = {m_err, POLLIN, 0};
    if (wantWrite && m_in >= 0)
        entries[count++] = {m_in, POLLOUT, 0};
    if (count == 0)
        return false;
    const int ready = ::poll(entries, count, timeoutMs);
    if (ready <= 0)
        return ready < 0 && errno == EINTR;
    for (nfds_t i = 0; i < count; ++i) {
        // Room in the input pipe only ends the wait; the writing itself is left to write.
        if (entries[i].revents == 0 || entries[i].fd == m_in)
            continue;
        if (entries[i].fd == m_out)
            readAvailable(m_out, m_stdout);
        else
            readAvailable(m_err, m_stderr);
    }
    return true;
}

void ChildProcess::write(const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size() && m_in >= 0) {
        const ssize_t written = ::write(m_in, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error("the child stopped reading");
        // The pipe is full. The child may be stuck writing its own output, so that is drained
        // while waiting for room. The time limit applies to each wait, not to the whole transfer.
        if (!pump(true, kGiveUpMs))
            throw std::runtime_error("the child does not read its input");
    }
}

std::optional<std::string> ChildProcess::readLine()
{
    for (;;) {
        // Looks in the buffer first, because one read can bring several lines. An unfinished line
        // at end of output stays there for output().
        const auto lineFeed = m_stdout.find('\n');
        if (lineFeed != std::string::npos) {
            std::string line = m_stdout.substr(0, lineFeed);
            m_stdout.erase(0, lineFeed + 1);
            return line;
        }
        if (m_out < 0 || !pump(false, kGiveUpMs))
            return std::nullopt;
    }
}

void ChildProcess::closeInput()
{
    if (m_in >= 0) {
        ::close(m_in);
        m_in = -1;
    }
}

int ChildProcess::finish()
{
    closeInput();
    // Both outputs are read to their end before waitpid: a child blocked on a full pipe would not
    // exit.
    while ((m_out >= 0 || m_err >= 0) && pump(false, kGiveUpMs)) {
    }
    int status = 0;
    if (m_pid > 0) {
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    if (m_out >= 0)
        ::close(m_out);
    if (m_err >= 0)
        ::close(m_err);
    m_out = m_err = -1;
    // A child ended by a signal is reported the way a shell does it: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> bridgeCommand() { return {ORVEL_MCP_BINARY}; }

BridgeRun runBridge(const std::string &input, const Environment &environment)
{
    // A copy, so that a socket override from the surrounding environment can be removed unless the
    // caller set one.
    Environment env = environment;
    bool socketSet = false;
    for (const auto &[name, value] : env.set)
        socketSet = socketSet || name == "ORVEL_MCP_SOCKET";
    if (!socketSet)
        env.unset.push_back("ORVEL_MCP_SOCKET");
    ChildProcess bridge(bridgeCommand(), env);
    bridge.write(input);
    BridgeRun run;
    run.exitStatus = bridge.finish();
    std::string rest = bridge.output();
    std::size_t start = 0;
    for (auto lineFeed = rest.find('\n'); lineFeed != std::string::npos; lineFeed = rest.find('\n', start)) {
        run.lines.push_back(rest.substr(start, lineFeed - start));
        start = lineFeed + 1;
    }
    // Marks output that lacks its final line feed, so a comparison with the expected lines fails:
    // "a\nb" gives "a" and "b<no line feed>".
    if (start < rest.size())
        run.lines.push_back(rest.substr(start) + "<no line feed>");
    run.errorOutput = bridge.errorOutput();
    return run;
}

} // namespace orvel_mcp::test
