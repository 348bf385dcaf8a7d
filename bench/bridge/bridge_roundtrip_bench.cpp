// Round trip of a tools/call through the built orvel-mcp process to a
// command socket that answers at once, and the bridge's start-up time to its
// first reply. The bridge runs as a separate program, as an AI client runs it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the bridge binary as a child with pipes on its standard input and output, while a thread of
// this process listens on the socket the bridge is told to use. A tool call goes from exchange()
// down the pipe, through the bridge to serve(), and comes back as one line. The listener must be
// built before the bridge, whose environment carries its path. Samples are timed by hand, and
// their median is reported as the iteration's time.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Answers every request line at once with a fixed success reply.
class InstantListener {
public:
    // The socket is bound and listening before the thread starts, so a client can connect as soon
    // as the constructor returns.
    InstantListener()
    {
        // A writable array, because mkdtemp() replaces the X characters in place.
        char folder[] = "/tmp/orvel-bench-XXXXXX";
        if (!::mkdtemp(folder))
            throw std::runtime_error("mkdtemp");
        m_folder = folder;
        m_path = m_folder + "/mcp.sock";
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and the last byte is left alone, so the path stays terminated.
        std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(m_fd, 64) != 0)
            throw std::runtime_error("listen");
        m_thread = std::thread([this] { serve(); });
    }
    // The flag is set before shutdown() wakes the blocked accept, so the loop sees it and ends.
    // The descriptor is closed only after the join, when the thread can no longer use it.
    ~InstantListener()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
        ::unlink(m_path.c_str());
        ::rmdir(m_folder.c_str());
    }
    const std::string &path() const { return m_path; }

private:
    void serve()
    {
        // The send below uses the size less one, to leave out the terminating zero.
        static const char reply[] = "{\"ok\":true,\"result\":{}}\n";
        while (!m_stop) {
            const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept goes back to the loop's test, which is also how the thread leaves
            // after the shutdown.
            if (connection < 0)
                continue;
            char c = 0;
            // Reads up to the line feed or the end of the stream; the request's content is not
            // looked at.
            while (::read(connection, &c, 1) == 1 && c != '\n') {
            }
            ::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    std::string m_folder, m_path;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class BridgeProcess {
public:
    explicit BridgeProcess(const std::string &socketPath)
    {
        int in[2], out[2];
        // Close-on-exec keeps the parent's pipe ends out of the child. A child holding the write
        // end of its own input would never see that input end. The copies made on 0 and 1 below do
        // survive the exec.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // An inherited entry of the same name is skipped below, so the child gets just this one;
        // 17 is the length of the name with its equals sign.
        std::vector<std::string> env = {"ORVEL_MCP_SOCKET=" + socketPath};
        for (char **e = environ; *e; ++e) {
            if (std::strncmp(*e, "ORVEL_MCP_SOCKET=", 17) != 0)
                env.emplace_back(*e);
        }
        // Points into the strings of env, which must not grow from here on, as that could move
        // them. The closing null marks the end of the list.
        std::vector<char *> envp;
        for (auto &entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        char *argv[] = {const_cast<char *>(ORVEL_MCP_BINARY), nullptr};
        if (posix_spawn(&m_pid, ORVEL_MCP_BINARY, &actions, nullptr, argv, envp.data()) != 0)
            throw std::runtime_error("spawn");
        // The parent also drops its copies of the child's ends; while it held the output's write
        // end, a read would never report that the bridge had gone.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    // The pipes are closed before the wait, since a child still reading its input would otherwise
    // never see it end.
    ~BridgeProcess()
    {
        ::close(m_in);
        ::close(m_out);
        ::waitpid(m_pid, nullptr, 0);
    }

    // Sends one line and blocks until one line is back, so the request itself must hold no line
    // feed.
    std::string exchange(const std::string &line)
    {
        const std::string bytes = line + "\n";
        if (::write(m_in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("write");
        for (;;) {
            // The buffer is searched before reading, since one read may bring part of a line or
            // more than one. What follows the line feed is kept for the next call.
            const auto lineFeed = m_buffer.find('\n');
            if (lineFeed != std::string::npos) {
                std::string reply = m_buffer.substr(0, lineFeed);
                m_buffer.erase(0, lineFeed + 1);
                return reply;
            }
            char block[65536];
            const ssize_t got = ::read(m_out, block, sizeof block);
            if (got <= 0)
                throw std::runtime_error("the bridge ended");
            m_buffer.append(block, static_cast<std::size_t>(got));
        }
    }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    std::string m_buffer;
};

// Works on its own copy and needs at least one sample. With an even count it takes the upper
// middle one: index 500 of 1000, index 10 of 20.
double medianSeconds(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void BM_BridgeToolCallRoundTrip(benchmark::State &state)
{
    InstantListener listener;
    BridgeProcess bridge(listener.path());
    const std::string call =
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"track_notes","arguments":{"track":0}}})";
    bridge.exchange(call); // the first call builds the tool table
    for (auto _ : state) {
        std::vector<double> samples;
        for (int i = 0; i < 1000; ++i) {
            const auto start = Clock::now();
            const std::string reply = bridge.exchange(call);
            // The sample is taken before the reply is checked, so the search is not timed.
            samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            if (reply.find("\"isError\":false") == std::string::npos) {
                state.SkipWithError(("unexpected reply: " + reply).c_str());
                return;
            }
        }
        // The iteration reports the median of single trips, not the time of all 1000.
        state.SetIterationTime(medianSeconds(samples));
    }
}
BENCHMARK(BM_BridgeToolCallRoundTrip)->Name("bridge/tool_call_round_trip_median_of_1000")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BridgeStartToFirstReply(benchmark::State &state)
{
    InstantListener listener;
    for (auto _ : state) {
        std::vector<double> samples;
        for (int i = 0; i < 20; ++i) {
            // The clock starts before the spawn, so process creation counts. The bridge is
            // destroyed at the end of each pass, after its sample is taken, so waiting for its
            // exit does not.
            const auto start = Clock::now();
            BridgeProcess bridge(listener.path());
            bridge.exchange(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
            samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        state.SetIterationTime(medianSeconds(samples));
    }
}
BENCHMARK(BM_BridgeStartToFirstReply)->Name("bridge/start_to_first_reply_median_of_20")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
