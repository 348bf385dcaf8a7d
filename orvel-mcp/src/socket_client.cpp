/*
 * Carries one request to the application over a Unix stream socket and brings back one answer
 * line. The overloads funnel into the last one, which keeps a fixed order: path length, socket,
 * time-outs, connect, peer check, send, receive. Failures come back as values: notRunning up to
 * the connect, broken or timeout after it. A connection serves a single exchange and is closed on
 * return.
 */
#include "socket_client.h"

#include "diagnostics.h"
#include "utf8_text.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel_mcp {

namespace {

constexpr std::size_t kReadBlock = 65536;

// Owns the descriptor, so the early returns in sendCommandLine need no close of their own. It may
// hold -1 from a failed ::socket, which the destructor skips.
class SocketHandle {
public:
    explicit SocketHandle(int fd) : m_fd(fd) {}
    ~SocketHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by then that number could belong to another
    // open file.
    SocketHandle(const SocketHandle &) = delete;
    SocketHandle &operator=(const SocketHandle &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

void setTimeouts(int fd, std::chrono::milliseconds timeout)
{
    const auto ms = timeout.count();
    timeval tv{};
    // tv_usec has to stay below 1,000,000, hence the split: 2500 ms becomes 2 s and 500,000 us. A
    // time of 0 ms switches the time-out off.
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    // Results not examined: without them the exchange merely waits longer.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool connectTo(int fd, const std::string &path)
{
    // The zeroed struct supplies the byte that ends the path. The copy has no bound of its own, so
    // the caller must first refuse paths over kMaxSocketPathBytes.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

// Another user's listener at our path could read every command and forge
// every answer, so it is treated like a cut connection.
bool peerIsSameUser(int fd, const std::string &path, PeerUserLookup peerUser)
{
    const std::optional<uid_t> user = peerUser(fd);
    if (!user) {
        logDiagnostic("cannot tell who listens at " + path + "; not sending the request");
        return false;
    }
    if (*user != ::getuid()) {
        logDiagnostic("the listener at " + path + " runs as user " + std::to_string(*user)
                      + ", not as this user; not sending the request");
        return false;
    }
    return true;
}

std::optional<McpBridgeTransportError> sendAll(int fd, std::string_view bytes)
{
    // ::send may take part of the bytes; the rest goes out in the next round. Of 100,000 bytes
    // with 65,536 taken, 34,464 remain.
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which by
        // default ends the process; with it the call fails and gives broken.
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return McpBridgeTransportError::timeout;
            return McpBridgeTransportError::broken;
        }
        if (written == 0)
            return McpBridgeTransportError::broken;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

TransportResult receiveLine(int fd)
{
    std::string buffer;
    char block[kReadBlock];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return TransportResult::failure(McpBridgeTransportError::timeout);
            return TransportResult::failure(McpBridgeTransportError::broken);
        }
        // The peer closed before a line feed came, so even a partly received answer counts as
        // broken.
        if (got == 0)
            return TransportResult::failure(McpBridgeTransportError::broken);
        // Earlier blocks held no line feed, so the search covers just the new bytes instead of
        // rescanning a long answer for every block.
        const std::size_t searchFrom = buffer.size();
        buffer.append(block, static_cast<std::size_t>(got));
        const std::size_t lineFeed = buffer.find('\n', searchFrom);
        // Decoding waits for the whole line, since a block may end inside a multi-byte character.
        // Bytes after the line feed are dropped.
        if (lineFeed != std::string::npos)
            return TransportResult::answer(decodeUtf8Lossy(std::string_view(buffer).substr(0, lineFeed)));
        // Tested after the search, so a line that ends in the block crossing the limit is still
        // accepted.
        if (buffer.size() > kMaxAnswerBytes)
            return TransportResult::failure(McpBridgeTransportError::broken);
    }
}

} // namespace

TransportResult sendCommandLine(const std::string &request, const std::string &socketPath,
                                int timeoutSeconds)
{
    return sendCommandLine(request, socketPath, std::chrono::seconds(timeoutSeconds));
}

std::optional<uid_t> peerUserOf(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

TransportResult sendCommandLine(const std::string &request, const std::string &socketPath,
                                std::chrono::milliseconds timeout)
{
    return sendCommandLine(request, socketPath, timeout, &peerUserOf);
}

TransportResult sendCommandLine(const std::string &request, const std::string &socketPath,
                                std::chrono::milliseconds timeout, PeerUserLookup peerUser)
{
    if (socketPath.size() > kMaxSocketPathBytes)
        return TransportResult::failure(McpBridgeTransportError::notRunning);
    SocketHandle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0)
        return TransportResult::failure(McpBridgeTransportError::notRunning);
    // Set before connecting, because on Linux the send time-out also bounds a connect that waits
    // on a full backlog.
    setTimeouts(socket.fd(), timeout);
    if (!connectTo(socket.fd(), socketPath))
        return TransportResult::failure(McpBridgeTransportError::notRunning);
    if (!peerIsSameUser(socket.fd(), socketPath, peerUser))
        return TransportResult::failure(McpBridgeTransportError::broken);

    std::string line = request;
    line.push_back('\n');
    if (const auto error = sendAll(socket.fd(), line))
        return TransportResult::failure(*error);
    return receiveLine(socket.fd());
}

} // namespace orvel_mcp
