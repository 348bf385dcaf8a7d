#include "base/ui/reveal_in_file_manager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace orvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");

// A file manager that is running, or that the bus can start on demand.
bool fileManagerOnBus(const QDBusConnection &bus)
{
    const QDBusConnectionInterface *busInterface = bus.interface();
    if (!busInterface)
        return false;
    if (busInterface->isServiceRegistered(kService).value())
        return true;
    const QDBusMessage listing = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusMessage reply = bus.call(listing, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toStringList().contains(kService);
}

bool showItemsOnBus(const QStringList &itemUrls, std::function<void()> failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !fileManagerOnBus(bus))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kService,
                                                       QStringLiteral("ShowItems"));
    call << itemUrls << QString(); // no start-up notification id
    // Starting a file manager can take a while; the interface is not held up.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [failed = std::move(failed)](QDBusPendingCallWatcher *finished) {
                         if (finished->isError() && failed)
                             failed();
                         finished->deleteLater();
                     });
    return true;
}

FileManagerRoutes &currentRoutes()
{
    static FileManagerRoutes routes = FileManagerRoutes::system();
    return routes;
}

} // namespace

FileManagerRoutes FileManagerRoutes::system()
{
    return {showItemsOnBus, [](const QUrl &folder) { return QDesktopServices::openUrl(folder); }};
}

bool revealInFileManager(const QString &path)
{
    return revealInFileManager(path, currentRoutes());
}

bool revealInFileManager(const QString &path, const FileManagerRoutes &routes)
{
    if (path.isEmpty())
        return false;
    const QFileInfo item(path);
    const QString folderPath = item.absolutePath();
    if (!QFileInfo(folderPath).isDir())
        return false;
    const QUrl folder = QUrl::fromLocalFile(folderPath);
    const auto openFolder = routes.openFolder;
    if (item.exists() && routes.showItems) {
        const QStringList items{
            QUrl::fromLocalFile(item.absoluteFilePath()).toString(QUrl::FullyEncoded)};
        if (routes.showItems(items, [openFolder, folder] {
                if (openFolder)
                    openFolder(folder);
            }))
            return true;
    }
    return openFolder && openFolder(folder);
}

FileManagerRoutes setFileManagerRoutes(FileManagerRoutes routes)
{
    return std::exchange(currentRoutes(), std::move(routes));
}

} // namespace orvel
