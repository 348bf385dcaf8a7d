/*
 * Builds a small song for tests and gives them a blocking Unix-domain stream client. A
 * SocketClient connects in its constructor and stays unconnected if any step there fails, so a
 * test asks connected() first. Lines are cut out of m_buffer, which keeps bytes received past a
 * line feed for the next readLine. readSome and closedByServer take bytes straight from the
 * socket, past that buffer.
 */
#include "mcp_test_support.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel::test {

MusicDocument smallSong()
{
    MusicDocument song;
    song.title = QStringLiteral("春の歌");
    MusicTrack lead;
    lead.name = QStringLiteral("Lead");
    lead.notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("さ")),
                  NoteEvent(480, 480, 62, 100, QStringLiteral("く")),
                  NoteEvent(960, 960, 64, 100, QStringLiteral("ら"))};
    MusicTrack harmony;
    harmony.name = QStringLiteral("Harmony");
    harmony.isMuted = true;
    harmony.volume = 0.5;
    harmony.pan = -0.25;
    song.tracks = {lead, harmony};
    return song;
}

SocketClient::SocketClient(const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills sun_path leaves no room for the closing zero. The constructor then returns
    // before a socket exists, and m_fd stays -1.
    if (size_t(bytes.size()) >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        close();
}

SocketClient::~SocketClient() { close(); }

void SocketClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SocketClient::send(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (m_fd >= 0 && at < bytes.size()) {
        // Without MSG_NOSIGNAL, writing to a server that has gone would raise SIGPIPE and end the
        // whole test program.
        const ssize_t sent = ::send(m_fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += sent;
    }
    return m_fd >= 0;
}

std::optional<QByteArray> SocketClient::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_fd >= 0) {
        // The buffer is searched before the clock is read, so a line that has already come is
        // returned even when no time is left.
        const qsizetype lineFeed = m_buffer.indexOf('\n');
        if (lineFeed >= 0) {
            QByteArray line = m_buffer.left(lineFeed);
            m_buffer.remove(0, lineFeed + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd waiting{m_fd, POLLIN, 0};
        // A time-out or an interrupted poll goes round again, and the deadline check above decides
        // whether to give up.
        if (::poll(&waiting, 1, int(left.count())) <= 0)
            continue;
        char block[65536];
        const ssize_t got = ::recv(m_fd, block, sizeof block, 0);
        if (got <= 0)
            return std::nullopt;
        m_buffer.append(block, got);
    }
    return std::nullopt;
}

// The bytes read are only counted and then dropped; they never reach m_buffer, so a later readLine
// cannot see them.
std::optional<qsizetype> SocketClient::readSome(qsizetype most)
{
    if (m_fd < 0)
        return std::nullopt;
    QByteArray block(most, Qt::Uninitialized);
    const ssize_t got = ::recv(m_fd, block.data(), size_t(most), MSG_DONTWAIT);
    if (got > 0)
        return qsizetype(got);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return std::nullopt;
}

bool SocketClient::closedByServer(std::chrono::milliseconds timeout)
{
    if (m_fd < 0)
        return false;
    pollfd waiting{m_fd, POLLIN, 0};
    if (::poll(&waiting, 1, int(timeout.count())) <= 0)
        return false;
    char byte = 0;
    const ssize_t got = ::recv(m_fd, &byte, 1, 0);
    // A server that closes with our bytes unread resets the connection.
    return (got == 0 || (got < 0 && errno == ECONNRESET)) && m_buffer.isEmpty();
}

} // namespace orvel::test
