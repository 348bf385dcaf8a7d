#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace orvel {

// The two ways of showing a file to the user. system() asks the desktop;
// tests give their own, so nothing opens on the test machine.
struct FileManagerRoutes {
    // Asks the desktop's file manager to open a window with these items
    // (file URLs) selected, without waiting for it. False when the request
    // cannot be sent; true when it was handed over, and `failed` runs if no
    // file manager takes it or it answers with an error later.
    std::function<bool(const QStringList &itemUrls, std::function<void()> failed)> showItems;
    // Opens a folder with whatever the desktop opens folders with. False
    // when nothing could be started.
    std::function<bool(const QUrl &folder)> openFolder;

    // org.freedesktop.FileManager1.ShowItems on the session bus, and
    // QDesktopServices::openUrl.
    static FileManagerRoutes system();
    // The same over the given bus.
    static FileManagerRoutes overBus(const QDBusConnection &bus);
};

// Shows `path` in the desktop's file manager with the file selected; where
// no file manager takes that request, opens the folder that holds it. A
// path that no longer exists opens its folder when that still exists.
// False when nothing could be shown (no such folder, nothing to open it
// with). The button text for this is "ファイルマネージャーで表示".
bool revealInFileManager(const QString &path);
bool revealInFileManager(const QString &path, const FileManagerRoutes &routes);

// Replaces the routes the one-argument form takes and returns the previous
// ones (tests of views that reveal files).
FileManagerRoutes setFileManagerRoutes(FileManagerRoutes routes);

} // namespace orvel
