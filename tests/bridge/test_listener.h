#pragma once

// A stand-in for the application's command socket: a Unix-domain listener on
// its own thread that reads one request line per connection and then does
// what the test asks (answer, stay silent, close, send garbage).

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvel_mcp::test {

class TestListener {
public:
    // Called once per connection with the request line (without its line
    // feed); the connection is closed when it returns.
    using Behaviour = std::function<void(int fd, const std::string &request)>;

    explicit TestListener(Behaviour behaviour);
    ~TestListener();
    TestListener(const TestListener &) = delete;
    TestListener &operator=(const TestListener &) = delete;

    const std::string &path() const { return m_path; }
    std::vector<std::string> requests() const;

    // Behaviours.
    static Behaviour answering(std::function<std::string(const std::string &request)> reply);
    static Behaviour echoing();            // ok true, the request as result, its id echoed
    static Behaviour sendingRaw(std::string bytes);
    static Behaviour silentUntilClosed();  // never answers; waits for the client to hang up

    // Writes bytes, ignoring a peer that went away.
    static void sendAll(int fd, const std::string &bytes);

private:
    void serve();

    Behaviour m_behaviour;
    std::string m_folder;
    std::string m_path;
    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// A private scratch folder with a short path (socket paths are limited).
std::string makeScratchFolder();
void removeTree(const std::string &path);

} // namespace orvel_mcp::test
