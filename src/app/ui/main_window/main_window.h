#pragma once

#include "app/main_window_state.h"
#include "app/ui/shell/menu_commands.h"
#include "base/text_scale.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class QDialog;

namespace orvel {

class AppMenuBar;
class AppState;
class MainWindowColumn;
class StudioLabel;
class WebServices;
class WindowConfigurator;

// What a main window takes from the parts built around it. Each part that
// is not given falls back: the empty state for the editor, a short notice
// for a sheet, nothing for the panels.
struct MainWindowParts {
    // The editor filling the window.
    std::function<QWidget *(AppState &state)> editor;
    // The content of a sheet (introduction, welcome, crash consent, update,
    // feedback, operator notice). It acts on the window's state: the first-
    // run sheets call introFinished/welcomeFinished, the notice closeNotice.
    std::function<QWidget *(MainWindowState &window, MainWindowState::Sheet sheet)> sheet;
    // The tutorial's overlay over the window's content; it calls onClose.
    std::function<QWidget *(QWidget *parent, std::function<void()> onClose)> tutorialOverlay;
    // The panels that follow the home panel (piano roll, mixer, home).
    std::function<void(AppState &state, bool showHome)> followHome;
    // Opens another main window.
    std::function<void()> openMainWindow;
};

// A main window: menu bar, toolbar and the column with the editor and the
// mini player. With an application state it shows the window's sheets, runs
// the checks made when it comes on screen and the first-run flow; without
// one it shows the empty state only, listing the files handed to Orvel
// (from the command line or a second start) that wait for the editor.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(const MenuCommands &commands = {}, QWidget *parent = nullptr);
    MainWindow(AppState &state, WebServices &services, const MenuCommands &commands,
               MainWindowParts parts = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    static constexpr int kDefaultWidth = 1440;
    static constexpr int kDefaultHeight = 900;
    static constexpr int kMinimumHeight = 640;

    // 1180 wide at the standard text size, 177 more for each step up.
    static int minimumWidthFor(TextScale::Size size);
    static QSize minimumSizeNow();

    AppMenuBar *appMenuBar() const { return m_menus; }
    MainWindowState *windowState() const { return m_windowState; }
    MainWindowColumn *column() const { return m_column; }
    // The open dialog of a sheet, if it is up.
    QDialog *sheetDialog(MainWindowState::Sheet sheet) const;

    // The files waiting to be opened, shown in the empty state.
    void setPendingFiles(const QStringList &paths);
    QStringList pendingFiles() const { return m_pending; }

  protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void buildChrome(const MenuCommands &commands);
    QWidget *makeEmptyState();
    void refreshPending();
    void applyMinimumSize();
    void configureWindow();
    void sheetChanged(MainWindowState::Sheet sheet, bool shown);
    void openSheet(MainWindowState::Sheet sheet);
    QWidget *sheetContent(MainWindowState::Sheet sheet);
    void tutorialChanged(bool shown);
    // No other main window is on screen or minimised.
    bool isLastMainWindow() const;

    AppState *m_state = nullptr;
    MainWindowParts m_parts;
    AppMenuBar *m_menus = nullptr;
    MainWindowState *m_windowState = nullptr;
    MainWindowColumn *m_column = nullptr;
    WindowConfigurator *m_configurator = nullptr;
    StudioLabel *m_pendingTitle = nullptr;
    StudioLabel *m_pendingList = nullptr;
    QStringList m_pending;
    QHash<int, QPointer<QDialog>> m_sheets;
    QPointer<QWidget> m_tutorial;
    bool m_closed = false;
};

} // namespace orvel
