#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace orvel {

// One running Orvel per user. A second start hands the files of its command
// line to the running instance over a local socket only the user can reach
// (a 0700 folder, the socket itself user-only, and the peer's user checked
// on every connection), then ends.
class SingleInstance : public QObject {
    Q_OBJECT

  public:
    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // "<runtime folder>/Orvel/instance.sock".
    static QString defaultSocketPath();

    // How long a start waits for the running instance to take its files.
    static constexpr int kHandOverWaitMilliseconds = 10'000;

    // What became of a start.
    enum class Claim {
        handedOver, // the running instance took the files: this start ends
        busy,       // a program holds the socket and did not take them: this start ends
        listening,  // this start is the running instance
        noSocket,   // the socket could not be made: this start runs without it
    };
    // Hands the files to the running instance, or becomes it when none
    // runs. A socket that takes the connection belongs to a live program,
    // busy or stopped, and is never taken from it: when it does not take
    // the files within `timeoutMs`, this start is `busy`. Only a socket file
    // nobody listens on (left by a crash) is replaced. Another start that
    // makes the socket meanwhile gets the files; one that holds the lock
    // beside the socket for `timeoutMs` without making it (stopped while it
    // claims, say) makes this start `busy` too, never `noSocket`. A start
    // that can make the lock but not the socket (`noSocket`) keeps the lock
    // while this object lives, so later starts end as `busy`; only where not
    // even the lock can be made may two programs run on one home.
    // `predecessor`: the process this start replaces (a restart). While it
    // holds the socket without answering, it is ending, and this start
    // waits for it rather than ending too, however long that takes.
    Claim claim(const QStringList &absolutePaths, std::optional<qint64> predecessor = std::nullopt,
                int timeoutMs = kHandOverWaitMilliseconds);

    // Gives the absolute file paths to a running instance. True when one
    // confirmed receiving them; false when none runs or it did not answer.
    bool handOver(const QStringList &absolutePaths, int timeoutMs = kHandOverWaitMilliseconds) const;

    // True while this start is the one program running on its home: it
    // listens on the socket, or keeps the lock in the socket's place.
    bool isTheRunningInstance() const;

    // Becomes the running instance. False when the socket cannot be made
    // (the lock beside it is then kept, as by `claim`), or when a program,
    // answering or not, listens on it.
    bool listen();

    // The absolute paths of what a command line names, in its order: every
    // argument after the program path that is not an option.
    static QStringList filesFromArguments(const QStringList &arguments,
                                          const QString &workingFolder);

    static constexpr qsizetype kMaxMessageBytes = 1 << 20;

    // The user at the other end of a connection; nothing when it cannot be
    // told. By default the kernel's answer (SO_PEERCRED); a test sets its
    // own to play another user's client without root.
    using PeerUserLookup = std::function<std::optional<uid_t>(qintptr socketDescriptor)>;
    static std::optional<uid_t> peerUserOf(qintptr socketDescriptor);
    void setPeerUserLookup(PeerUserLookup lookup) { m_peerUser = std::move(lookup); }

  Q_SIGNALS:
    // A later start: the files it was given, in their order (none when it
    // was started without files; the running instance then comes forward).
    void filesReceived(const QStringList &absolutePaths);

  private:
    // What a connection to the socket found.
    enum class Contact {
        acknowledged,      // a running instance took the files
        nobody,            // no socket, or nobody listens on it
        unanswered,        // a program holds the socket but did not take them
        closed,            // the program closed the connection without an answer
        predecessorEnding, // the process being replaced holds it, unanswering
    };
    Contact contact(const QStringList &absolutePaths, std::optional<qint64> predecessor,
                    int timeoutMs) const;
    enum class Listen {
        listening,
        lockHeld, // another start is making the socket
        taken,    // a program listens on the socket, or it cannot be told
        failed,
    };
    Listen tryListen(int lockWaitMs);
    class SocketLock;
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    // Held while this start runs without the socket it could not make.
    std::unique_ptr<SocketLock> m_keptLock;
    PeerUserLookup m_peerUser = &SingleInstance::peerUserOf;
};

} // namespace orvel
