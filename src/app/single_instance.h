#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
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

    // Gives the absolute file paths to a running instance. True when one
    // confirmed receiving them; false when none runs or it did not answer.
    bool handOver(const QStringList &absolutePaths, int timeoutMs = 2000) const;

    // Becomes the running instance. False when the socket cannot be made.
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
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    PeerUserLookup m_peerUser = &SingleInstance::peerUserOf;
};

} // namespace orvel
