#pragma once

#include "app/ui/main_window/main_window.h"
#include "app/ui/shell/menu_commands.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvel {

class AppState;
class WebServices;

// The application's windows: every main window shares one set of menu
// commands and one list of files waiting for the editor.
class AppShell : public QObject {
    Q_OBJECT

  public:
    // With a state, the menus reach its recent files, song undo, mixdowns,
    // synthesis and voices; without one those items stay disabled.
    explicit AppShell(AppState *state = nullptr, QObject *parent = nullptr);
    ~AppShell() override;

    // Opens one more main window and brings it to the front.
    MainWindow *openMainWindow();

    // Files from the command line or a later start; they wait for the
    // editor. A later start without files just brings Orvel forward.
    void handleOpenFiles(const QStringList &absolutePaths);

    QStringList pendingFiles() const { return m_pending; }
    QList<MainWindow *> mainWindows() const;

    // The commands the menus of every main window run.
    MenuCommands menuCommands();
    // The quit of a termination signal (a logout, a `kill`, Ctrl+C in the
    // terminal): the Quit command's, but it asks nothing, as the sender
    // will not wait for a user, and it ends every event loop, a question's
    // too. The last snapshot is written first (a failure is logged with the
    // system's reason), so closing the last window finds it taken.
    void quitWithoutAsking();
    // What opens the summary of NEUTRINO's terms (the terms window lives in
    // a layer above this one), for the NEUTRINO menu and the About window.
    void setTermsSummaryOpener(std::function<void()> open) { m_openTerms = std::move(open); }
    // What opens the user guide's window (also a layer above this one).
    void setUserGuideOpener(std::function<void()> open) { m_openUserGuide = std::move(open); }

    // The parts each later main window is built with (editor, sheets,
    // tutorial overlay, panels that follow the home panel).
    void setMainWindowParts(MainWindowParts parts);
    // The web services the windows use. Until they are set the windows use
    // services that reach nothing, and the feedback and update-check items
    // stay disabled.
    void setWebServices(WebServices *services);

  private:
    void addStateCommands(MenuCommands &c);
    void connectEditorWindows();

    AppState *m_state = nullptr;
    MainWindowParts m_parts;
    std::unique_ptr<WebServices> m_nullServices;
    WebServices *m_services = nullptr;
    QList<QPointer<MainWindow>> m_windows;
    QStringList m_pending;
    std::function<void()> m_openTerms;
    std::function<void()> m_openUserGuide;
};

} // namespace orvel
