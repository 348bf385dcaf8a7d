/*
 * Builds the menus of one window from a MenuCommands set and keeps titles, enabled states and tool
 * tips in step with what those commands report. The Japanese source text of an item is its key: it
 * is stored as object name and property, looked up again on a language change, and used to find
 * the item later. Opening a menu or pressing a key rereads the states before they count. A static
 * list, ordered by last focus, tells which bar is in front, so that shortcuts pressed in other
 * windows can be passed on to it.
 */
#include "app/ui/app_menu_bar.h"

#include "app/recent_file_labels.h"
#include "base/app_language.h"
#include "base/ui/text_entry_focus.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace orvel {

namespace {

// Holds the source text that retranslate() looks up. Titles are derived from it and not from the
// text on show, so switching languages back and forth loses nothing.
const char *const kKeyProperty = "orvelKey";
// Holds the key of the reason an item is disabled, not the translated reason, so that
// retranslate() can show it in the new language.
const char *const kReasonProperty = "orvelReasonKey";

QString shown(const QString &key)
{
    return AppLanguage::shared().localized(key);
}

// A text field with something to undo (or redo) takes the command first.
bool textFieldHandled(bool undo)
{
    QWidget *focus = QApplication::focusWidget();
    if (!isEditingText(focus))
        return false;
    // A focused line edit settles the question here: with undo available it undoes and the command
    // ends, without it the result is false and undoOrRedo() goes on to the song.
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        if (undo ? line->isUndoAvailable() : line->isRedoAvailable()) {
            undo ? line->undo() : line->redo();
            return true;
        }
        return false;
    }
    // Stays null for a read-only text or another kind of editor, and then the command falls
    // through to the song.
    QTextDocument *document = nullptr;
    if (auto *text = qobject_cast<QTextEdit *>(focus); text && !text->isReadOnly())
        document = text->document();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus); plain && !plain->isReadOnly())
        document = plain->document();
    if (document && (undo ? document->isUndoAvailable() : document->isRedoAvailable())) {
        undo ? document->undo() : document->redo();
        return true;
    }
    return false;
}

// Marks a window that already has its relay actions. A second set would give it two actions with
// the same shortcut, which Qt treats as ambiguous and does not trigger.
const char *const kRelayedProperty = "orvelMenuKeysRelayed";

// Every menu bar, the one of the window worked in last first.
QList<QPointer<AppMenuBar>> &menuBarsByUse()
{
    static QList<QPointer<AppMenuBar>> bars;
    // A destroyed bar leaves a null QPointer behind. Dropping those on each access lets the
    // callers below use the entries without a null check.
    bars.removeAll(nullptr);
    return bars;
}

// Reads the items' states again before Qt matches a key to them: an item
// disabled when its menu last opened would otherwise swallow its key for
// good (the mixdowns, right after a song is opened).
class MenuKeyStateRefresher : public QObject {
  public:
    static void install()
    {
        // The initialiser of a function-local static runs once, so a second or third bar adds no
        // further filter. The application owns the object.
        static MenuKeyStateRefresher *refresher = [] {
            auto *r = new MenuKeyStateRefresher;
            qApp->installEventFilter(r);
            return r;
        }();
        Q_UNUSED(refresher);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends ShortcutOverride before it looks for a matching shortcut, so a state corrected
        // here already counts for the key being pressed.
        if (event->type() == QEvent::ShortcutOverride) {
            // Calls refreshStates() and not refresh(), so that typing does not rebuild the recent
            // files submenu.
            for (const QPointer<AppMenuBar> &bar : menuBarsByUse())
                bar->refreshStates();
        }
        // The event is only observed; returning true would keep it from the focused widget.
        return false;
    }

  private:
    MenuKeyStateRefresher() : QObject(qApp) {}
};

} // namespace

// The QMenuBar is the parent, so this object is destroyed with it, and window() and menu() get the
// bar back by casting parent(). The menus are first built with bare keys as titles; retranslate()
// and refresh() at the end bring in the language and the states.
AppMenuBar::AppMenuBar(QMenuBar *bar, MenuCommands commands)
    : QObject(bar), m_commands(std::move(commands))
{
    // A new bar goes to the end of the order and moves to the front when its window gets the
    // focus.
    menuBarsByUse().append(this);
    if (qApp) {
        MenuKeyStateRefresher::install();
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
            QWidget *own = window();
            // The focused window is null when the application loses the focus. The order then
            // stays as it is, so front() still finds the window used last.
            if (focused && own && own->windowHandle() == focused) {
                // Removing before prepending keeps one entry per bar: with the order A, B, C, a
                // focus on C gives C, A, B.
                menuBarsByUse().removeAll(this);
                menuBarsByUse().prepend(this);
            }
        });
    }
    const MenuCommands &c = m_commands;

    // Passing false keeps this title out of m_menus, so a language change leaves the name as
    // written.
    QMenu *app = addMenu(bar, QStringLiteral("Orvel"), false);
    addItem(app, QStringLiteral("Orvel について"), c.about);
    addItem(app, QStringLiteral("設定…"), c.settings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    app->addSeparator();
    addItem(app, QStringLiteral("Orvel を終了"), c.quit, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *file = addMenu(bar, QStringLiteral("ファイル"));
    addItem(file, QStringLiteral("新規ウィンドウ"), c.newWindow,
            QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(file, QStringLiteral("新しい曲"), c.newSong,
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    addItem(file, QStringLiteral("開く…"), c.open, QKeySequence(Qt::CTRL | Qt::Key_O));
    m_recentMenu = addSubmenu(file, QStringLiteral("最近開いたファイル"));
    file->addSeparator();
    addItem(file, QStringLiteral("保存"), c.save, QKeySequence(Qt::CTRL | Qt::Key_S));
    addItem(file, QStringLiteral("スナップショット保存"), c.snapshot,
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addItem(file, QStringLiteral("履歴・オートセーブ設定…"), c.history);
    file->addSeparator();
    QMenu *exportMenu = addSubmenu(file, QStringLiteral("書き出し"));
    addItem(exportMenu, QStringLiteral("MusicXML…"), c.exportMusicXML,
            QKeySequence(Qt::CTRL | Qt::Key_E));
    addItem(exportMenu, QStringLiteral("MIDI…"), c.exportMIDI);

    QMenu *edit = addMenu(bar, QStringLiteral("編集"));
    // Undo and redo run through undoOrRedo() instead of the song commands directly, so they stay
    // enabled for text fields even when no song command is set.
    QAction *undo = addItem(
        edit, QStringLiteral("取り消し"), [this] { undoOrRedo(true); },
        QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = addItem(
        edit, QStringLiteral("やり直し"), [this] { undoOrRedo(false); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // A focused text field keeps its own undo keys.
    undo->setShortcutContext(Qt::WindowShortcut);
    redo->setShortcutContext(Qt::WindowShortcut);
    edit->addSeparator();
    addItem(edit, QStringLiteral("パラメータ…"), c.parameters);

    QMenu *mixdown = addMenu(bar, QStringLiteral("ミックスダウン"));
    // The lambda handed to addItem() is not empty, so the item starts enabled even without a
    // runMixdown command; refreshStates() settles its real state.
    const auto mixdownItem = [&](const char *key, MixdownKind choice, QKeySequence shortcut = {}) {
        QAction *item = addItem(
            mixdown, QString::fromUtf8(key),
            [this, choice] {
                // The reason is asked for again at the moment of triggering, because the state may
                // have changed since the item was last refreshed. With no reason function set, the
                // mixdown counts as available.
                if (m_commands.runMixdown && !(m_commands.mixdownUnavailableReason &&
                                               m_commands.mixdownUnavailableReason(choice)))
                    m_commands.runMixdown(choice);
            },
            shortcut);
        m_mixdownItems.append({item, choice});
    };
    mixdownItem("すべてのトラックをミックスダウン", MixdownKind::allTracks,
                QKeySequence(Qt::CTRL | Qt::Key_R));
    mixdownItem("選択中のトラックだけをミックスダウン", MixdownKind::selectedTrack,
                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    mixdown->addSeparator();
    mixdownItem("選択区間のすべてのトラックをミックスダウン", MixdownKind::rangeAllTracks);
    mixdownItem("選択区間の選択中のトラックだけをミックスダウン", MixdownKind::rangeSelectedTrack);
    mixdown->addSeparator();
    mixdownItem("MusicXML ファイルを読み込んでミックスダウン…", MixdownKind::fromFile);
    mixdown->addSeparator();
    // Wrapped in a lambda for the same effect as the mixdowns: whether it is enabled depends on a
    // running synthesis, which refreshStates() checks.
    m_cancelSynthesis = addItem(mixdown, QStringLiteral("合成を中止"), [this] {
        if (m_commands.cancelSynthesis)
            m_commands.cancelSynthesis();
    });
    // The empty command makes addItem() disable the item with a reason. The block below takes that
    // back when both the getter and the setter are present.
    m_autoPlay = addItem(mixdown, QStringLiteral("合成後に自動再生"), {});
    m_autoPlay->setCheckable(true);
    if (c.autoPlayAfterSynthesis && c.setAutoPlayAfterSynthesis) {
        m_autoPlay->setEnabled(true);
        m_autoPlay->setToolTip(QString());
        // The stored reason has to go as well as the tool tip, or the next retranslate() would
        // bring the tool tip back.
        m_autoPlay->setProperty(kReasonProperty, QVariant());
        connect(m_autoPlay, &QAction::toggled, this, [this](bool on) {
            if (m_commands.autoPlayAfterSynthesis() != on)
                m_commands.setAutoPlayAfterSynthesis(on);
        });
    }
    addItem(mixdown, QStringLiteral("合成の記録を表示…"), c.showSynthesisLog);

    QMenu *neutrino = addMenu(bar, QStringLiteral("NEUTRINO"), false);
    addItem(neutrino, QStringLiteral("公式サイトを開く"), c.openNeutrinoSite);
    addItem(neutrino, QStringLiteral("公式FAQを開く"), c.openNeutrinoFAQ);
    neutrino->addSeparator();
    addItem(neutrino, QStringLiteral("NEUTRINO の利用について（当社による要約）を表示"),
            c.showTermsSummary);
    neutrino->addSeparator();
    addItem(neutrino, QStringLiteral("キャラクターを再スキャン"), c.rescanVoices,
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    addItem(neutrino, QStringLiteral("NEUTRINOフォルダを設定..."), c.chooseNeutrinoFolder);

    QMenu *window = addMenu(bar, QStringLiteral("ウインドウ"));
    addItem(window, QStringLiteral("ホームへ戻る"), c.backToHome);
    addItem(window, QStringLiteral("ピアノロール"), c.pianoRoll);
    addItem(window, QStringLiteral("ミキサー"), c.mixer, QKeySequence(Qt::Key_F8));

    QMenu *help = addMenu(bar, QStringLiteral("ヘルプ"));
    addItem(help, QStringLiteral("Orvel ユーザーガイドを表示"), c.userGuide,
            QKeySequence(Qt::CTRL | Qt::Key_Slash));
    help->addSeparator();
    addItem(help, QStringLiteral("チュートリアルを最初から表示"), c.tutorial,
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question));
    help->addSeparator();
    addItem(help, QStringLiteral("ご意見を送る"), c.feedback);
    addItem(help, QStringLiteral("更新を確認"), c.checkUpdate);

    // The order matters little to the items but the call below is needed: the signal reports later
    // changes, not the language already in use.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &AppMenuBar::retranslate);
    retranslate();
    refresh();
}

QString AppMenuBar::unavailableReasonKey()
{
    // This is a key and not a text for display; it goes through shown() before the user sees it.
    return QStringLiteral("この版ではまだ使えません");
}

QMenu *AppMenuBar::addMenu(QMenuBar *bar, const QString &key, bool lookedUp)
{
    QMenu *menu = bar->addMenu(key);
    menu->setToolTipsVisible(true);
    if (lookedUp) {
        menu->setProperty(kKeyProperty, key);
        m_menus.append(menu);
    }
    // Set whether or not the title is translated, because menu() searches by this name.
    menu->menuAction()->setObjectName(key);
    // Rereads the states just before the menu appears, so its items match the moment it opens.
    connect(menu, &QMenu::aboutToShow, this, &AppMenuBar::refresh);
    return menu;
}

QMenu *AppMenuBar::addSubmenu(QMenu *parent, const QString &key)
{
    QMenu *menu = parent->addMenu(key);
    menu->setToolTipsVisible(true);
    menu->setProperty(kKeyProperty, key);
    menu->menuAction()->setObjectName(key);
    m_menus.append(menu);
    connect(menu, &QMenu::aboutToShow, this, &AppMenuBar::refresh);
    return menu;
}

// An item without a command stays in its menu, disabled and with a tool tip that gives the reason.
QAction *AppMenuBar::addItem(QMenu *menu, const QString &key, const MenuCommands::Action &command,
                             const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(key);
    // The object name keeps the key after the text is translated; action() and the relays find the
    // item by it.
    item->setObjectName(key);
    item->setProperty(kKeyProperty, key);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    // The connection holds its own copy of the command, so the reference passed in need not
    // outlive this call.
    if (command)
        connect(item, &QAction::triggered, this, [command] { command(); });
    else
        disableWithReason(item, unavailableReasonKey());
    m_actions.append(item);
    return item;
}

void AppMenuBar::disableWithReason(QAction *action, const QString &reasonKey)
{
    action->setEnabled(false);
    action->setProperty(kReasonProperty, reasonKey);
    action->setToolTip(shown(reasonKey));
    action->setStatusTip(shown(reasonKey));
}

QAction *AppMenuBar::action(const QString &key) const
{
    // The recent files and their clear item are not added to m_actions, so they cannot be found
    // here; an unknown key gives null.
    for (QAction *a : m_actions) {
        if (a->objectName() == key)
            return a;
    }
    return nullptr;
}

QMenu *AppMenuBar::menu(const QString &key) const
{
    auto *bar = qobject_cast<QMenuBar *>(parent());
    // The search is recursive, so it also reaches submenus, whose parent is a menu and not the
    // bar.
    const auto menus = bar->findChildren<QMenu *>();
    for (QMenu *m : menus) {
        if (m->menuAction()->objectName() == key)
            return m;
    }
    return nullptr;
}

void AppMenuBar::retranslate()
{
    for (QMenu *menu : std::as_const(m_menus))
        menu->setTitle(shown(menu->property(kKeyProperty).toString()));
    for (QAction *item : std::as_const(m_actions)) {
        item->setText(shown(item->property(kKeyProperty).toString()));
        const QString reason = item->property(kReasonProperty).toString();
        item->setToolTip(reason.isEmpty() ? QString() : shown(reason));
        item->setStatusTip(reason.isEmpty() ? QString() : shown(reason));
    }
    // Entries of the recent files submenu carry no key to look up, so the submenu is built anew to
    // get its clear item in the new language.
    rebuildRecentFiles();
}

QWidget *AppMenuBar::window() const
{
    auto *bar = qobject_cast<QMenuBar *>(parent());
    return bar ? bar->window() : nullptr;
}

// Returns the bar used last whose window is visible or minimized. If A was used last but is hidden
// and B is minimized, B is returned. When no window qualifies, the first bar in the order is
// returned, and null if there is none.
AppMenuBar *AppMenuBar::front()
{
    const QList<QPointer<AppMenuBar>> &bars = menuBarsByUse();
    for (const QPointer<AppMenuBar> &bar : bars) {
        if (QWidget *w = bar->window(); w && (w->isVisible() || w->isMinimized()))
            return bar;
    }
    return bars.isEmpty() ? nullptr : bars.first().data();
}

// Gives a window actions with the same shortcuts as the menus. A call is ignored when the window
// already has them, or when there is no bar yet to copy from, in which case it can be repeated
// later.
void AppMenuBar::relayKeysTo(QWidget *window)
{
    AppMenuBar *source = front();
    if (!window || !source || window->property(kRelayedProperty).toBool())
        return;
    window->setProperty(kRelayedProperty, true);
    for (QAction *item : std::as_const(source->m_actions)) {
        if (item->shortcut().isEmpty())
            continue;
        // The window owns the relay, so it disappears together with the window.
        auto *relay = new QAction(window);
        relay->setObjectName(item->objectName());
        relay->setShortcut(item->shortcut());
        relay->setShortcutContext(Qt::WindowShortcut);
        window->addAction(relay);
        // The relay remembers the key and not the item, and asks for the front bar at each press.
        // It therefore keeps working after the bar it was copied from is gone.
        connect(relay, &QAction::triggered, relay, [key = item->objectName()] {
            if (AppMenuBar *bar = front())
                bar->triggerFromElsewhere(key);
        });
    }
}

void AppMenuBar::triggerFromElsewhere(const QString &key)
{
    // No menu was opened on this path, so the states may be old; without this step a disabled item
    // could be triggered or an available one ignored.
    refresh();
    QAction *item = action(key);
    if (item && item->isEnabled())
        item->trigger();
}

void AppMenuBar::refresh()
{
    refreshStates();
    rebuildRecentFiles();
}

// Changes existing actions in place and creates or deletes none, which lets it run in the middle
// of key handling.
void AppMenuBar::refreshStates()
{
    for (const auto &[item, choice] : std::as_const(m_mixdownItems)) {
        if (!m_commands.runMixdown) {
            disableWithReason(item, unavailableReasonKey());
            continue;
        }
        // An empty optional means the mixdown can run; a value is the key of the reason it cannot.
        const std::optional<QString> reason = m_commands.mixdownUnavailableReason
                                                  ? m_commands.mixdownUnavailableReason(choice)
                                                  : std::nullopt;
        item->setEnabled(!reason);
        item->setProperty(kReasonProperty, reason ? *reason : QVariant());
        item->setToolTip(reason ? shown(*reason) : QString());
    }
    // Without an isSynthesizing function nothing counts as running, so the cancel item stays
    // disabled.
    const bool running = m_commands.isSynthesizing && m_commands.isSynthesizing();
    m_cancelSynthesis->setEnabled(running);
    if (!running)
        m_cancelSynthesis->setProperty(kReasonProperty, QVariant());
    m_cancelSynthesis->setToolTip(QString());
    if (m_commands.autoPlayAfterSynthesis) {
        // Without the blocker, setChecked() would emit toggled and run the handler meant for a
        // choice of the user.
        const QSignalBlocker quiet(m_autoPlay);
        m_autoPlay->setChecked(m_commands.autoPlayAfterSynthesis());
    }
}

void AppMenuBar::rebuildRecentFiles()
{
    if (!m_recentMenu)
        return;
    for (QAction *old : m_recentMenu->actions()) {
        m_actions.removeAll(old);
        m_recentMenu->removeAction(old);
        // The clear item's handler calls this method while its own signal is still being
        // delivered, so the action must not be deleted on the spot.
        old->deleteLater();
    }
    const QStringList paths = m_commands.recentFiles ? m_commands.recentFiles() : QStringList();
    // Labels are matched to paths by position, so there must be at least one label for each path.
    const QStringList labels = recentFileLabels(paths);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // File names are shown as they are, never looked up.
        QAction *item = m_recentMenu->addAction(labels.at(i));
        item->setToolTip(paths.at(i));
        // The item keeps its own copy of the path and opens that file even if the list changes
        // while the menu is open.
        const QString path = paths.at(i);
        if (m_commands.openRecent)
            connect(item, &QAction::triggered, this, [this, path] { m_commands.openRecent(path); });
        else
            item->setEnabled(false);
    }
    // With no recent files the submenu holds the disabled clear item alone, without a separator
    // above it.
    if (!paths.isEmpty())
        m_recentMenu->addSeparator();
    QAction *clear = m_recentMenu->addAction(shown(QStringLiteral("クリア")));
    clear->setObjectName(QStringLiteral("クリア"));
    clear->setEnabled(!paths.isEmpty() && m_commands.clearRecentFiles);
    if (m_commands.clearRecentFiles)
        connect(clear, &QAction::triggered, this, [this] {
            m_commands.clearRecentFiles();
            rebuildRecentFiles();
        });
}

// The focused text field comes first, then the song; if neither can act, nothing happens.
void AppMenuBar::undoOrRedo(bool undo)
{
    if (textFieldHandled(undo))
        return;
    const MenuCommands::Action &song = undo ? m_commands.undoSong : m_commands.redoSong;
    if (song)
        song();
}

} // namespace orvel
