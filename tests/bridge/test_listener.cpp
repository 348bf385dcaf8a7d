/*
 * Plays the far end of a Unix-domain connection, so a test can decide what a client meets there.
 * The constructor binds and listens before it starts the thread, so a client may connect as soon
 * as construction returns. The thread serves connections one after another: it reads a line,
 * records it under the mutex, runs the behaviour on the descriptor and closes it. The destructor
 * sends a byte down a pipe to end that loop, joins the thread, and only then closes the
 * descriptors and removes the folder.
 */
#include "test_listener.h"

#include "json_text.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel_mcp::test {

namespace {

std::string readRequestLine(int fd)
{
    std::string line;
    char c = 0;
    // One byte at a time, so nothing after the line feed is taken from the socket. A hang-up or an
    // error also ends the line, which may then be partial or empty.
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}

} // namespace

std::string makeScratchFolder()
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/orvel-bridge-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void removeTree(const std::string &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

TestListener::TestListener(Behaviour behaviour) : m_behaviour(std::move(behaviour))
{
    m_folder = makeScratchFolder();
    m_path = m_folder + "/mcp.sock";
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 16) != 0 || ::pipe2(m_wakeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot set up the test listener");
    m_thread = std::thread([this] { serve(); });
}

TestListener::~TestListener()
{
    const char stop = 'x';
    [[maybe_unused]] const ssize_t ignored = ::write(m_wakeFds[1], &stop, 1);
    // Waits for a running behaviour to return. With silentUntilClosed() the client must hang up
    // before the listener is destroyed.
    m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeFds[0]);
    ::close(m_wakeFds[1]);
    removeTree(m_folder);
}

std::vector<std::string> TestListener::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void TestListener::serve()
{
    for (;;) {
        pollfd entries[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFds[0], POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0)
            continue;
        // Looked at before the listening socket, so a stop wins over a waiting connection.
        if (entries[1].revents != 0)
            return;
        const int connection = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const std::string request = readRequestLine(connection);
        {
            // Recorded before the behaviour runs: a client that has its answer will find its
            // request in requests(). The lock ends here, so a slow behaviour does not block that
            // call.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        m_behaviour(connection, request);
        ::close(connection);
    }
}

void TestListener::sendAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed peer an
        // error return instead of a SIGPIPE that would end the test process.
        const ssize_t written = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

TestListener::Behaviour TestListener::answering(std::function<std::string(const std::string &)> reply)
{
    return [reply = std::move(reply)](int fd, const std::string &request) { sendAll(fd, reply(request) + "\n"); };
}

TestListener::Behaviour TestListener::echoing()
{
    return answering([](const std::string &request) {
        const auto parsed = parseJson(request);
        // A request that does not parse comes back as a JSON string holding its text.
        Json reply = {{"ok", true}, {"result", parsed ? *parsed : Json(request)}};
        if (parsed && parsed->is_object() && parsed->contains("id"))
            reply["id"] = (*parsed)["id"];
        return reply.dump();
    });
}

TestListener::Behaviour TestListener::sendingRaw(std::string bytes)
{
    return [bytes = std::move(bytes)](int fd, const std::string &) { sendAll(fd, bytes); };
}

TestListener::Behaviour TestListener::silentUntilClosed()
{
    return [](int fd, const std::string &) {
        char block[256];
        while (::read(fd, block, sizeof block) > 0) {
        }
    };
}

} // namespace orvel_mcp::test
