#pragma once

#include "app/ui/shell/menu_commands.h"
#include "base/ui/text_edit_command.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QSet>

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QWidget;

namespace orvel {

// The menu bar of a main window: Orvel, File, Edit, Mixdown, NEUTRINO,
// Window and Help. Titles are Japanese keys shown in the interface language
// and relabelled at once when it changes; states that depend on the
// application (recent files, mixdown reasons, a running synthesis, the text
// field the Edit menu's text commands would act on) are read again each
// time a menu opens, and before a key that is one of the items' is matched.
class AppMenuBar : public QObject {
    Q_OBJECT

  public:
    AppMenuBar(QMenuBar *bar, MenuCommands commands);

    // The item shown for a Japanese key (or the untranslated "NEUTRINO").
    QAction *action(const QString &key) const;
    QMenu *menu(const QString &key) const;

    // Reads the application's states again (also done as each menu opens,
    // and before a key is matched to an item).
    void refresh();
    // The same without the recent files, which only their menu shows.
    void refreshStates();
    // Whether a key press is one of the items' keys, as this desktop may
    // report it (Shift+/ with Ctrl arrives as Ctrl+Shift+? or Ctrl+?).
    bool isItemKey(const QKeyEvent &event) const;

    // Gives a window of its own (the floating piano roll, mixer or home
    // panel) the menus' keys. Each reaches the item of the main window the
    // user worked in last, its state read afresh; a key the window's focus
    // widget or the editor takes first stays theirs. Once per window.
    static void relayKeysTo(QWidget *window);
    // The menu bar of the main window the user worked in last.
    static AppMenuBar *front();

    // Why an item without its command is disabled.
    static QString unavailableReasonKey();

  private:
    QMenu *addMenu(QMenuBar *bar, const QString &key, bool lookedUp = true);
    QMenu *addSubmenu(QMenu *parent, const QString &key);
    QAction *addItem(QMenu *menu, const QString &key, const MenuCommands::Action &command,
                     const QKeySequence &shortcut = {});
    void addTextItem(QMenu *menu, const QString &key, TextEditCommand command,
                     const QKeySequence &shortcut = {});
    void refreshRelays();
    void disableWithReason(QAction *action, const QString &reasonKey);
    void retranslate();
    void rebuildRecentFiles();
    void undoOrRedo(bool undo);
    void triggerFromElsewhere(const QString &key);
    QWidget *window() const;

    MenuCommands m_commands;
    QList<QAction *> m_actions; // every item with a looked-up key
    QHash<QString, QAction *> m_byKey;
    QList<QMenu *> m_menus;     // every menu with a looked-up title
    QMenu *m_recentMenu = nullptr;
    QList<QPair<QAction *, MixdownKind>> m_mixdownItems;
    QList<QPair<QAction *, TextEditCommand>> m_textItems;
    // The items that change or replace the song, held while one is read in.
    QList<QAction *> m_songItems;
    QAction *m_cancelSynthesis = nullptr;
    QAction *m_autoPlay = nullptr;
    QSet<int> m_itemKeys; // every item's key combinations
};

} // namespace orvel
