#include "base/ui/reveal_in_file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace orvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");

// Hands ShowItems to the bus without asking first whether a file manager is
// there: asking is a round trip the interface would wait on (and, for a file
// manager that the bus starts on demand, a second one). The bus starts one
// that is not running; when none answers to the name, or it refuses, the
// error comes back later and `failed` runs.
bool showItemsOnBus(QDBusConnection bus, const QStringList &itemUrls, std::function<void()> failed)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kService,
                                                       QStringLiteral("ShowItems"));
    call << itemUrls << QString(); // no start-up notification id
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [failed = std::move(failed)](QDBusPendingCallWatcher *finished) {
                         if (finished->isError() && failed)
                             failed();
                         finished->deleteLater();
                     });
    return true;
}

bool openFolderOnDesktop(const QUrl &folder)
{
    return QDesktopServices::openUrl(folder);
}

FileManagerRoutes &currentRoutes()
{
    static FileManagerRoutes routes = FileManagerRoutes::system();
    return routes;
}

} // namespace

FileManagerRoutes FileManagerRoutes::system()
{
    // The session bus is reached only when something is revealed.
    return {[](const QStringList &itemUrls, std::function<void()> failed) {
                return showItemsOnBus(QDBusConnection::sessionBus(), itemUrls, std::move(failed));
            },
            openFolderOnDesktop};
}

FileManagerRoutes FileManagerRoutes::overBus(const QDBusConnection &bus)
{
    return {[bus](const QStringList &itemUrls, std::function<void()> failed) {
                return showItemsOnBus(bus, itemUrls, std::move(failed));
            },
            openFolderOnDesktop};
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
