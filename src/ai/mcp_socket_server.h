#pragma once

#include "ai/mcp_line_buffer.h"

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// The command socket: a Unix-domain stream socket in Orvel's data folder on
// which AI clients (the bridge orvel-mcp, or any program of this user) write
// request lines and read one reply line per request, in order.
//
// Plain POSIX rather than QLocalServer: a stale socket file is replaced, a
// live one or anything that is not a socket is left alone, and the file is
// 0600 in a 0700 folder. Connections come only from this user (the peer's
// credentials are read before a byte is), at most maxConnections at once:
// when every slot is taken, a newcomer takes the place of the connection
// whose last request lies furthest back (McpConnectionSlots: never one
// between a line read and its answer written, and a line is run only while
// its connection holds its slot). A connection that sends no request for
// idleTimeout (an empty line is none), whose line is still unfinished
// lineTimeout after its first byte, or whose answer is not all read
// writeTimeout after it began, is closed. The accept loop runs on a thread
// of its own and every connection on another; the handler is called on the
// connection's thread, one line at a time. Nothing here touches a Qt object.
//
// One instance serves one run of the channel: once stopped it is not started
// again.
class McpSocketServer {
  public:
    // One request line (without its line end) to its reply line.
    using Handler = std::function<QString(const QString &line)>;

    struct PeerCredentials {
        uint32_t uid = 0;
        int64_t pid = 0;
    };

    struct Options {
        // Who is at the other end of a connection; none when it cannot be
        // told. Empty: the socket's own credentials (socketPeerCredentials).
        std::function<std::optional<PeerCredentials>(int fd)> peerCredentials;
        int maxConnections = 16;
        std::chrono::milliseconds idleTimeout = std::chrono::minutes(10);
        // From a line's first byte to its line feed: a client that trickles
        // bytes would otherwise hold its slot for ever, and sixteen of them
        // every slot. Only the wait for the client counts.
        std::chrono::milliseconds lineTimeout = std::chrono::seconds(30);
        // From an answer's first byte to its last. A client that reads its
        // answers slowly or not at all keeps its connection busy, and so out
        // of reach of a newcomer, until then; sixteen of them would keep
        // every other client out. A client that reads as it should, the
        // bridge included, takes milliseconds even for the largest answer.
        std::chrono::milliseconds writeTimeout = std::chrono::seconds(30);
    };

    struct StartError {
        enum class Kind {
            socketFailed,
            bindFailed,
            listenFailed,
            pathTooLong,
            alreadyRunning,
            notASocket,
            folderFailed, // the socket's folder could not be made
        };
        Kind kind = Kind::socketFailed;
        int errorNumber = 0; // for the three failed calls and the folder

        // For the log: the case name, with the error number in parentheses
        // for socketFailed, bindFailed and listenFailed; the system's text
        // for the folder.
        QString description() const;
    };

    // The longest socket path in UTF-8 bytes: with its terminating zero it
    // fills the smallest address field of the platforms Orvel and its
    // bridge agree on.
    static constexpr qsizetype kMaxPathBytes = 103;
    static constexpr int kBacklog = 4;
    static constexpr qsizetype kReadBytes = 16'384;

    McpSocketServer(QString socketPath, Handler handler);
    McpSocketServer(QString socketPath, Handler handler, Options options);
    // Stops first.
    ~McpSocketServer();
    McpSocketServer(const McpSocketServer &) = delete;
    McpSocketServer &operator=(const McpSocketServer &) = delete;

    // Makes the socket and listens; the accept loop runs once this returns
    // none. A failed start leaves no descriptor open and no file of its own.
    std::optional<StartError> start();
    // Closes the listening socket and removes the socket file. Connections
    // already accepted stay open; idempotent.
    void stop();
    // Shuts every open connection down, so their threads end.
    void closeConnections();

    const QString &socketPath() const { return m_path; }
    int openConnections() const;

    // Whether a process accepts connections on the socket file at the path.
    static bool isServerAlive(const QString &path);
    // mcp.sock in Orvel's data folder, where the bridge looks too.
    static QString defaultSocketPath();
    static std::optional<PeerCredentials> socketPeerCredentials(int fd);

  private:
    struct Shared;
    struct Answered {
        bool open = true; // false: the connection ends
        int requests = 0;
    };

    static void acceptLoop(const std::shared_ptr<Shared> &shared, int listenFD);
    static void admit(const std::shared_ptr<Shared> &shared, int fd);
    static void serve(const std::shared_ptr<Shared> &shared, int fd);
    // Runs and answers the lines one read completed, in order.
    static Answered answer(const std::shared_ptr<Shared> &shared, int fd,
                           const QList<McpLineBuffer::Item> &items);

    QString m_path;
    std::shared_ptr<Shared> m_shared;
};

} // namespace orvel
