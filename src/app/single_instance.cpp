#include "app/single_instance.h"

#include "base/support_folder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace orvel {

namespace {

const QByteArray kAcknowledgement = QByteArrayLiteral("ok\n");
// A look at whether anyone listens: a refusal comes at once, and a program
// that does not take connections shows by taking none in this time.
constexpr int kProbeMilliseconds = 1000;
// Between two looks at a socket whose program is ending.
constexpr int kRetryPauseMilliseconds = 50;
// Looks at a socket that keeps closing on this start, or that another start
// keeps taking first, before this start gives up on it.
constexpr int kClaimAttempts = 20;
// The longest one wait for the lock beside the socket; between two waits
// this start looks whether the start holding it has made the socket.
constexpr int kLockWaitMilliseconds = kProbeMilliseconds;

std::optional<ucred> peerCredentials(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const int fd = static_cast<int>(socketDescriptor);
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials;
}

// The process at the other end of a connection: for a connecting side, the
// one that listens. Nothing when it cannot be told.
std::optional<pid_t> peerProcessOf(qintptr socketDescriptor)
{
    const std::optional<ucred> credentials = peerCredentials(socketDescriptor);
    return credentials ? std::optional<pid_t>(credentials->pid) : std::nullopt;
}

// True only when the socket file is there and its connect is refused: the
// program that made it is gone. A connection that is taken, or that waits
// unanswered, belongs to a live program, busy or stopped.
bool nobodyListensOn(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kProbeMilliseconds)) {
        probe.abort();
        return false;
    }
    return probe.error() == QLocalSocket::ConnectionRefusedError;
}

// Whether the other end closed a connection whose line was read whole: the
// sender stopped waiting for the answer.
bool senderHasGone(const QLocalSocket &socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return true;
    char next = 0;
    return ::recv(static_cast<int>(fd), &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool makePrivateFolder(const QString &folder)
{
    if (!SupportFolder::makePrivateFolders(folder))
        return false;
    // An existing folder is made private too: another user's files never
    // reach us through a folder they could write to.
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
}

} // namespace

// An advisory lock on a file beside the socket while the socket is looked
// at and made: two starts that find the file of a crashed instance would
// otherwise each remove the other's new socket. The lock ends with its
// holder, however that ends. A start that cannot make the socket holds it
// for its whole life instead, in the socket's place.
class SingleInstance::SocketLock {
  public:
    SocketLock(const QString &path, int waitMs)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                      0600);
        if (m_fd < 0)
            return;
        const QDeadlineTimer deadline(waitMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            if ((why != EWOULDBLOCK && why != EINTR) || deadline.hasExpired()) {
                m_heldByAnother = why == EWOULDBLOCK;
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            QThread::msleep(10);
        }
    }
    ~SocketLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketLock(const SocketLock &) = delete;
    SocketLock &operator=(const SocketLock &) = delete;

    // Another start is making the socket now.
    bool heldByAnother() const { return m_heldByAnother; }
    bool held() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
    bool m_heldByAnother = false;
};

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

std::optional<uid_t> SingleInstance::peerUserOf(qintptr socketDescriptor)
{
    const std::optional<ucred> credentials = peerCredentials(socketDescriptor);
    return credentials ? std::optional<uid_t>(credentials->uid) : std::nullopt;
}

QString SingleInstance::defaultSocketPath()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return runtime + QStringLiteral("/Orvel/instance.sock");
}

SingleInstance::Claim SingleInstance::claim(const QStringList &absolutePaths,
                                            std::optional<qint64> predecessor, int timeoutMs)
{
    Claim givingUp = Claim::noSocket;
    // Another start holds the lock while it makes the socket, for
    // milliseconds. One that holds it as long as a running instance may take
    // to answer is stopped or stuck, and is a program that does not answer:
    // running beside it without the socket would put two on one home.
    std::optional<QDeadlineTimer> lockWait;
    for (int attempt = 0; attempt < kClaimAttempts;) {
        switch (contact(absolutePaths, predecessor, timeoutMs)) {
        case Contact::acknowledged:
            return Claim::handedOver;
        case Contact::unanswered:
            return Claim::busy;
        case Contact::predecessorEnding:
            // Ending with it would leave no program running.
            QThread::msleep(kRetryPauseMilliseconds);
            continue;
        case Contact::closed:
            // The program that held the socket may be ending: look again.
            givingUp = Claim::busy;
            break;
        case Contact::nobody:
            if (!lockWait)
                lockWait.emplace(timeoutMs);
            switch (tryListen(
                int(std::clamp<qint64>(lockWait->remainingTime(), 0, kLockWaitMilliseconds)))) {
            case Listen::listening:
                return Claim::listening;
            case Listen::failed:
                return Claim::noSocket;
            case Listen::lockHeld:
                // The files go to that start once it listens.
                givingUp = Claim::busy;
                if (lockWait->hasExpired()) {
                    qWarning("[SingleInstance] ⚠ another start holds %s.lock and makes no socket",
                             qPrintable(m_socketPath));
                    return Claim::busy;
                }
                break;
            case Listen::taken:
                // Another start made it first: the files go to that one.
                givingUp = Claim::noSocket;
                break;
            }
            break;
        }
        ++attempt;
        QThread::msleep(kRetryPauseMilliseconds);
    }
    return givingUp;
}

SingleInstance::Contact SingleInstance::contact(const QStringList &absolutePaths,
                                                std::optional<qint64> predecessor,
                                                int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        // A connection neither taken nor refused in time waits in the full
        // queue of a program that is not reading it.
        if (socket.error() != QLocalSocket::SocketTimeoutError)
            return Contact::nobody;
        const bool predecessorLives =
            predecessor && (::kill(pid_t(*predecessor), 0) == 0 || errno == EPERM);
        return predecessorLives ? Contact::predecessorEnding : Contact::unanswered;
    }
    const bool toPredecessor =
        predecessor && peerProcessOf(socket.socketDescriptor()) == pid_t(*predecessor);
    QJsonObject message;
    message.insert(QStringLiteral("files"), QJsonArray::fromStringList(absolutePaths));
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    // Waiting to read writes what is still to be written.
    QByteArray answer;
    while (!answer.contains('\n')) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !socket.waitForReadyRead(int(left)))
            break;
        answer += socket.readAll();
    }
    if (answer.contains('\n'))
        return answer == kAcknowledgement ? Contact::acknowledged : Contact::unanswered;
    if (toPredecessor)
        return Contact::predecessorEnding;
    return socket.state() == QLocalSocket::ConnectedState ? Contact::unanswered : Contact::closed;
}

bool SingleInstance::handOver(const QStringList &absolutePaths, int timeoutMs) const
{
    return contact(absolutePaths, std::nullopt, timeoutMs) == Contact::acknowledged;
}

bool SingleInstance::isTheRunningInstance() const
{
    return (m_server && m_server->isListening()) || m_keptLock;
}

bool SingleInstance::listen()
{
    return tryListen(kLockWaitMilliseconds) == Listen::listening;
}

SingleInstance::Listen SingleInstance::tryListen(int lockWaitMs)
{
    if (!makePrivateFolder(QFileInfo(m_socketPath).absolutePath()))
        return Listen::failed;
    // A lock that cannot be made at all leaves the socket unguarded rather
    // than unmade. One this start already keeps is its own to go on with.
    std::unique_ptr<SocketLock> lock = std::move(m_keptLock);
    if (!lock)
        lock = std::make_unique<SocketLock>(m_socketPath + QStringLiteral(".lock"), lockWaitMs);
    if (lock->heldByAnother())
        return Listen::lockHeld;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    // A socket file left by an instance that crashed is ours to replace;
    // one that a program listens on, answering or not, never is. (The
    // server puts its socket in place by renaming it over whatever is there.)
    struct stat status {};
    if (::lstat(QFile::encodeName(m_socketPath).constData(), &status) == 0) {
        if (!nobodyListensOn(m_socketPath))
            return Listen::taken;
        QLocalServer::removeServer(m_socketPath);
    }
    if (m_server->listen(m_socketPath))
        return Listen::listening;
    qWarning("[SingleInstance] ⚠ cannot listen on %s: %s", qPrintable(m_socketPath),
             qPrintable(m_server->errorString()));
    // Without the socket only the lock tells a later start that a program
    // runs here: let go, it would run beside this one on the same home.
    if (lock->held())
        m_keptLock = std::move(lock);
    return Listen::failed;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const std::optional<uid_t> peer = m_peerUser(socket->socketDescriptor());
        if (!peer || *peer != getuid()) {
            qWarning("[SingleInstance] ⚠ refused a connection from another user");
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (socket->bytesAvailable() + socket->property("received").toByteArray().size() >
        kMaxMessageBytes) {
        socket->abort();
        return;
    }
    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    const qsizetype end = received.indexOf('\n');
    if (end < 0) {
        socket->setProperty("received", received);
        return;
    }
    socket->setProperty("received", QByteArray());
    if (senderHasGone(*socket)) {
        // It told its user that Orvel did not answer; opening its files
        // now would contradict that.
        qInfo("[SingleInstance] a hand-over whose sender stopped waiting is dropped");
        socket->abort();
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(received.left(end));
    QStringList files;
    for (const QJsonValue &value : document.object().value(QStringLiteral("files")).toArray()) {
        const QString path = value.toString();
        if (!path.isEmpty() && QDir::isAbsolutePath(path))
            files.append(path);
    }
    socket->write(kAcknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT filesReceived(files);
}

QStringList SingleInstance::filesFromArguments(const QStringList &arguments,
                                               const QString &workingFolder)
{
    QStringList files;
    const QDir base(workingFolder);
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnded && argument.startsWith(QLatin1Char('-'))))
            continue;
        QString path = argument;
        if (path.startsWith(QLatin1String("file://")))
            path = QUrl(path).toLocalFile();
        files.append(QDir::cleanPath(base.absoluteFilePath(path)));
    }
    return files;
}

} // namespace orvel
