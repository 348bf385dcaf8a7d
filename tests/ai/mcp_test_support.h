#pragma once
// Shared pieces of the command-channel tests: readable values in failure
// messages, small songs, and a client that speaks to a socket the way the
// bridge does (one connection, lines out, lines back).
#include "ai/mcp_json.h"
#include "ai/mcp_response.h"
#include "model/music_document.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace orvel {

inline void PrintTo(const McpJSON &value, std::ostream *os)
{
    const auto text = value.toCompactJSON();
    *os << (text ? text->toStdString() : std::string("<not finite>"));
}

} // namespace orvel

namespace orvel::test {

// Two tracks: "Lead" with three notes, "Harmony" muted and empty.
MusicDocument smallSong();

// One client connection to a Unix-domain socket path; every call is bounded
// by a time-out so a faulty server fails the test instead of hanging it.
class SocketClient {
  public:
    explicit SocketClient(const QString &path);
    ~SocketClient();
    SocketClient(const SocketClient &) = delete;
    SocketClient &operator=(const SocketClient &) = delete;

    bool connected() const { return m_fd >= 0; }
    bool send(const QByteArray &bytes);
    // The next line without its line feed; none when the server closed the
    // connection or nothing came within the time-out.
    std::optional<QByteArray> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Reads what has come, at most `most` bytes, without waiting: how many
    // (0 when nothing has come yet); none at the end of the stream or an
    // error.
    std::optional<qsizetype> readSome(qsizetype most);
    // True when the server closed the connection (end of stream) within the
    // time-out, with no byte sent before.
    bool closedByServer(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    void close();

  private:
    int m_fd = -1;
    QByteArray m_buffer;
};

} // namespace orvel::test
