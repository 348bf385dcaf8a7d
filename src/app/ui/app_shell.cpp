/*
 * Opens main windows, supplies the menu commands they are built with, and passes on files the
 * desktop asks to open. Paths collect in one pending list, which is given to each new window and,
 * when more arrive, to those already open.
 */
#include "app/ui/app_shell.h"

#include "app/ui/about_view.h"
#include "app/ui/main_window.h"
#include "app/web_links.h"

#include <QApplication>
#include <QDesktopServices>

namespace orvel {

AppShell::AppShell(QObject *parent) : QObject(parent) {}

MenuCommands AppShell::menuCommands()
{
    MenuCommands c;
    c.about = [] { showAboutWindow(); };
    c.quit = [] {
        QApplication::closeAllWindows();
        QApplication::quit();
    };
    c.newWindow = [this] { openMainWindow(); };
    c.openNeutrinoSite = [] { QDesktopServices::openUrl(neutrinoSiteURL()); };
    c.openNeutrinoFAQ = [] {
        if (const auto url = neutrinoFAQURL())
            QDesktopServices::openUrl(*url);
    };
    return c;
}

MainWindow *AppShell::openMainWindow()
{
    auto *window = new MainWindow(menuCommands());
    // The window deletes itself on closing. Its QPointer in m_windows then turns null, which
    // mainWindows() skips.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Hands over paths that arrived before this window existed.
    window->setPendingFiles(m_pending);
    m_windows.append(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QList<MainWindow *> AppShell::mainWindows() const
{
    QList<MainWindow *> open;
    for (const QPointer<MainWindow> &w : m_windows) {
        if (w)
            open.append(w);
    }
    return open;
}

void AppShell::handleOpenFiles(const QStringList &absolutePaths)
{
    for (const QString &path : absolutePaths) {
        // A path already waiting is not added twice, and the order of arrival is kept.
        if (!m_pending.contains(path))
            m_pending.append(path);
    }
    const QList<MainWindow *> open = mainWindows();
    for (MainWindow *w : open)
        w->setPendingFiles(m_pending);
    if (!open.isEmpty()) {
        // The desktop delivers to the window already open; no second window.
        MainWindow *front = open.last();
        // Brings back a window that is minimized; raising alone would not. The one chosen is the
        // last opened, not the last focused.
        front->showNormal();
        front->raise();
        front->activateWindow();
    }
}

} // namespace orvel
