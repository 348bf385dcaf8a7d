#pragma once

#include "app/ui/menu_commands.h"

#include <QMainWindow>
#include <QStringList>

namespace orvel {

class AppMenuBar;
class StudioLabel;

// A main window: menu bar, toolbar and, until the song editor is part of
// the build, an empty state that says so and lists the files handed to
// Orvel (from the command line or a second start) that wait for it.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(const MenuCommands &commands = {}, QWidget *parent = nullptr);

    static constexpr int kDefaultWidth = 1440;
    static constexpr int kDefaultHeight = 900;

    AppMenuBar *appMenuBar() const { return m_menus; }

    // The files waiting to be opened, shown in the empty state.
    void setPendingFiles(const QStringList &paths);
    QStringList pendingFiles() const { return m_pending; }

  private:
    void refreshPending();

    AppMenuBar *m_menus;
    StudioLabel *m_pendingTitle;
    StudioLabel *m_pendingList;
    QStringList m_pending;
};

} // namespace orvel
