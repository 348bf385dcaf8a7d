#include "app/single_instance.h"

#include "base/support_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace orvel {

namespace {

const QByteArray kAcknowledgement = QByteArrayLiteral("ok\n");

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

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

std::optional<uid_t> SingleInstance::peerUserOf(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const int fd = static_cast<int>(socketDescriptor);
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

QString SingleInstance::defaultSocketPath()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return runtime + QStringLiteral("/Orvel/instance.sock");
}

bool SingleInstance::handOver(const QStringList &absolutePaths, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QJsonObject message;
    message.insert(QStringLiteral("files"), QJsonArray::fromStringList(absolutePaths));
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.readAll();
    }
    return answer == kAcknowledgement;
}

bool SingleInstance::listen()
{
    if (!makePrivateFolder(QFileInfo(m_socketPath).absolutePath()))
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // A socket file left by an instance that crashed: nobody answered
        // handOver(), so it is ours to replace.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath)) {
            qWarning("[SingleInstance] ⚠ cannot listen on %s: %s", qPrintable(m_socketPath),
                     qPrintable(m_server->errorString()));
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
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
