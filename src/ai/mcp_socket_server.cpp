#include "ai/mcp_socket_server.h"

#include "ai/mcp_command_layer.h"
#include "ai/mcp_connection_slots.h"
#include "ai/mcp_line_buffer.h"
#include "ai/mcp_messages.h"
#include "base/signal_stack.h"
#include "base/support_folder.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel {

struct McpSocketServer::Shared {
    Handler handler;
    Options options;
    QByteArray path;

    std::mutex lock; // guards everything below
    bool stopped = false;
    int listenFD = -1;
    // The loop that owns listenFD ended on its own; stop() then closes it.
    bool acceptLoopEnded = false;
    McpConnectionSlots connectionSlots;
};

namespace {

bool fillAddress(sockaddr_un &address, const QByteArray &path)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() > McpSocketServer::kMaxPathBytes ||
        size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

enum class Sent { all, late, failed };

// Writes everything before the deadline.
Sent sendAll(int fd, const QByteArray &bytes, std::chrono::steady_clock::time_point deadline)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t sent = ::send(fd, data, left, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data += sent;
            left -= size_t(sent);
            continue;
        }
        if (sent == 0)
            return Sent::failed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Sent::failed;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (wait.count() <= 0)
            return Sent::late; // the client does not read its answer
        pollfd waiting{fd, POLLOUT, 0};
        if (::poll(&waiting, 1, int(wait.count())) < 0 && errno != EINTR)
            return Sent::failed;
    }
    return Sent::all;
}

QByteArray tooLongReply()
{
    return McpCommandLayer::encodeResponse(McpResponse::failure(
                                               std::nullopt, McpError::Code::badRequest,
                                               McpMessages::lineTooLong()))
               .toUtf8() +
           '\n';
}

} // namespace

// --- Start and stop ----------------------------------------------------------------

McpSocketServer::McpSocketServer(QString socketPath, Handler handler)
    : McpSocketServer(std::move(socketPath), std::move(handler), Options())
{
}

McpSocketServer::McpSocketServer(QString socketPath, Handler handler, Options options)
    : m_path(std::move(socketPath)), m_shared(std::make_shared<Shared>())
{
    m_shared->handler = std::move(handler);
    if (!options.peerCredentials)
        options.peerCredentials = &McpSocketServer::socketPeerCredentials;
    m_shared->connectionSlots = McpConnectionSlots(options.maxConnections);
    m_shared->options = std::move(options);
    m_shared->path = m_path.toUtf8();
}

McpSocketServer::~McpSocketServer() { stop(); }

QString McpSocketServer::defaultSocketPath() { return SupportFolder::file(QStringLiteral("mcp.sock")); }

std::optional<McpSocketServer::StartError> McpSocketServer::start()
{
    using Kind = StartError::Kind;
    const QByteArray &path = m_shared->path;
    sockaddr_un address{};
    if (!fillAddress(address, path))
        return StartError{Kind::pathTooLong};

    const qsizetype lastSlash = path.lastIndexOf('/');
    if (lastSlash > 0) {
        const QByteArray folder = path.left(lastSlash);
        int error = 0;
        if (!SupportFolder::makePrivateFolders(QString::fromUtf8(folder), &error))
            return StartError{Kind::folderFailed, error};
        ::chmod(folder.constData(), 0700); // also when it existed: the folder is the user's alone
    }

    struct stat existing {};
    if (::lstat(path.constData(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            return StartError{Kind::notASocket};
        if (isServerAlive(m_path))
            return StartError{Kind::alreadyRunning};
        ::unlink(path.constData()); // left by a run that ended without removing it
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return StartError{Kind::socketFailed, errno};
    // The process's file-creation mask is left alone (another thread may be
    // making folders meanwhile): the 0700 folder keeps others out until the
    // socket itself is 0600.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        return StartError{Kind::bindFailed, error};
    }
    ::chmod(path.constData(), 0600);
    if (::listen(fd, kBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.constData());
        return StartError{Kind::listenFailed, error};
    }

    {
        std::lock_guard guard(m_shared->lock);
        m_shared->listenFD = fd;
    }
    try {
        std::thread([shared = m_shared, fd] { acceptLoop(shared, fd); }).detach();
    } catch (const std::system_error &error) {
        {
            std::lock_guard guard(m_shared->lock);
            m_shared->stopped = true;
            m_shared->listenFD = -1;
        }
        ::close(fd);
        ::unlink(path.constData());
        return StartError{Kind::listenFailed, error.code().value()};
    }
    return std::nullopt;
}

void McpSocketServer::stop()
{
    int fd = -1;
    {
        std::lock_guard guard(m_shared->lock);
        if (m_shared->stopped)
            return;
        m_shared->stopped = true;
        fd = m_shared->listenFD;
        m_shared->listenFD = -1;
        if (fd < 0)
            return;
        // Wakes the blocked accept, which then ends the loop. The loop closes
        // the descriptor itself, so it never accepts on a number that was
        // closed and handed out again meanwhile.
        ::shutdown(fd, SHUT_RDWR);
        if (m_shared->acceptLoopEnded)
            ::close(fd);
    }
    ::unlink(m_shared->path.constData());
}

void McpSocketServer::closeConnections()
{
    std::lock_guard guard(m_shared->lock);
    for (const int fd : m_shared->connectionSlots.connections())
        ::shutdown(fd, SHUT_RDWR);
}

int McpSocketServer::openConnections() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->connectionSlots.size();
}

bool McpSocketServer::isServerAlive(const QString &path)
{
    sockaddr_un address{};
    if (!fillAddress(address, path.toUtf8()))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool alive =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return alive;
}

std::optional<McpSocketServer::PeerCredentials> McpSocketServer::socketPeerCredentials(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return PeerCredentials{uint32_t(credentials.uid), int64_t(credentials.pid)};
}

QString McpSocketServer::StartError::description() const
{
    switch (kind) {
    case Kind::socketFailed:
        return QStringLiteral("socketFailed(%1)").arg(errorNumber);
    case Kind::bindFailed:
        return QStringLiteral("bindFailed(%1)").arg(errorNumber);
    case Kind::listenFailed:
        return QStringLiteral("listenFailed(%1)").arg(errorNumber);
    case Kind::pathTooLong:
        return QStringLiteral("pathTooLong");
    case Kind::alreadyRunning:
        return QStringLiteral("alreadyRunning");
    case Kind::notASocket:
        return QStringLiteral("notASocket");
    case Kind::folderFailed:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
    return {};
}

// --- The accept loop and the connections -------------------------------------------

void McpSocketServer::acceptLoop(const std::shared_ptr<Shared> &shared, int listenFD)
{
    SignalStack::ensureForThisThread();
    for (;;) {
        {
            std::lock_guard guard(shared->lock);
            if (shared->stopped)
                break;
        }
        const int fd = ::accept4(listenFD, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            break; // the listening socket stays open until stop()
        }
        admit(shared, fd);
    }
    bool closeHere = false;
    {
        std::lock_guard guard(shared->lock);
        if (shared->stopped)
            closeHere = true;
        else
            shared->acceptLoopEnded = true;
    }
    if (closeHere)
        ::close(listenFD);
}

void McpSocketServer::admit(const std::shared_ptr<Shared> &shared, int fd)
{
    const std::optional<PeerCredentials> peer = shared->options.peerCredentials(fd);
    if (!peer || peer->uid != uint32_t(::getuid())) {
        if (peer) {
            qWarning("[MCP] ⚠ closed a connection from another user (uid %u, pid %lld)", peer->uid,
                     static_cast<long long>(peer->pid));
        } else {
            qWarning("[MCP] ⚠ closed a connection whose user cannot be told");
        }
        ::close(fd);
        return;
    }
    McpConnectionSlots::Admission admission;
    bool stopped = false;
    {
        std::lock_guard guard(shared->lock);
        stopped = shared->stopped;
        if (!stopped) {
            admission = shared->connectionSlots.admit(fd, std::chrono::steady_clock::now());
            // Its own thread sees the end of the stream, then closes it.
            if (admission.cut)
                ::shutdown(*admission.cut, SHUT_RDWR);
        }
    }
    if (admission.cut)
        qWarning("[MCP] ⚠ closed the connection idle longest to admit a new one: all %d were taken",
                 shared->options.maxConnections);
    if (!admission.admitted) {
        if (!stopped)
            qWarning("[MCP] ⚠ closed a connection: %d are open already, each answering a request",
                     shared->options.maxConnections);
        ::close(fd);
        return;
    }
    try {
        std::thread([shared, fd] { serve(shared, fd); }).detach();
    } catch (const std::system_error &) {
        std::lock_guard guard(shared->lock);
        shared->connectionSlots.remove(fd);
        ::close(fd);
    }
}

void McpSocketServer::serve(const std::shared_ptr<Shared> &shared, int fd)
{
    SignalStack::ensureForThisThread();
    const Options &options = shared->options;
    McpLineBuffer lines;
    std::unique_ptr<char[]> block(new char[size_t(kReadBytes)]);
    using Clock = std::chrono::steady_clock;
    // Only a request counts as activity: empty lines and the bytes of an
    // unfinished one keep no connection alive. Only the wait for the client
    // counts as silence, not the time a request takes (waiting for the
    // editor included).
    Clock::time_point lastRequest = Clock::now();
    // Set while a line is unfinished: when its time is up.
    std::optional<Clock::time_point> lineDeadline;
    bool open = true;
    while (open) {
        const auto now = Clock::now();
        if (lineDeadline && *lineDeadline <= now) {
            qWarning("[MCP] ⚠ closed a connection whose line was unfinished after %lld ms",
                     static_cast<long long>(options.lineTimeout.count()));
            break; // an unfinished line gets no reply
        }
        const Clock::time_point idleEnd = lastRequest + options.idleTimeout;
        if (idleEnd <= now)
            break;
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(std::min(idleEnd, lineDeadline.value_or(idleEnd)) - now);
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(wait.count()));
        if ((ready < 0 && errno == EINTR) || ready == 0)
            continue; // a time that is up is told above
        if (ready < 0)
            break;
        const ssize_t got = ::recv(fd, block.get(), size_t(kReadBytes), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // an unfinished line gets no reply
        const uint64_t endsBefore = lines.lineEnds();
        const Answered answered = answer(shared, fd, lines.append(QByteArrayView(block.get(), got)));
        if (answered.requests)
            lastRequest = Clock::now();
        open = answered.open;
        // A line that began in these bytes gets its time from now, after the
        // replies to the lines before it were written.
        if (!lines.isInsideLine())
            lineDeadline.reset();
        else if (!lineDeadline || lines.lineEnds() != endsBefore)
            lineDeadline = Clock::now() + options.lineTimeout;
    }
    std::lock_guard guard(shared->lock);
    shared->connectionSlots.remove(fd);
    ::close(fd);
}

McpSocketServer::Answered McpSocketServer::answer(const std::shared_ptr<Shared> &shared, int fd,
                                                  const QList<McpLineBuffer::Item> &items)
{
    using Clock = std::chrono::steady_clock;
    Answered answered;
    bool claimed = false;
    for (const McpLineBuffer::Item &item : items) {
        const bool request = item.kind == McpLineBuffer::Item::Kind::line;
        if (request && item.text.isEmpty())
            continue;
        {
            // The slot is claimed before anything runs: a newcomer may have
            // taken it since the line was read, and then the line is neither
            // run nor answered. The order connections make room in is when
            // their last request came, not when its answer ended, which
            // another connection's next request may pass.
            std::lock_guard guard(shared->lock);
            if (!shared->connectionSlots.claim(fd, request ? std::optional(Clock::now()) : std::nullopt)) {
                answered.open = false;
                break;
            }
        }
        claimed = true;
        QByteArray reply;
        if (request) {
            ++answered.requests;
            reply = shared->handler(item.text).toUtf8() + '\n';
        } else {
            reply = tooLongReply();
        }
        const Sent sent = sendAll(fd, reply, Clock::now() + shared->options.writeTimeout);
        if (sent == Sent::late)
            qWarning("[MCP] ⚠ closed a connection that did not read its answer within %lld ms",
                     static_cast<long long>(shared->options.writeTimeout.count()));
        if (sent != Sent::all) {
            answered.open = false;
            break;
        }
    }
    if (claimed) {
        std::lock_guard guard(shared->lock);
        shared->connectionSlots.release(fd);
    }
    return answered;
}

} // namespace orvel
