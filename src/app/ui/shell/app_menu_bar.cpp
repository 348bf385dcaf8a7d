#include "app/ui/shell/app_menu_bar.h"

#include "app/recent/recent_file_labels.h"
#include "app/ui/shell/text_command_target.h"
#include "base/app_language.h"
#include "base/ui/text_entry_focus.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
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

// Both properties hold untranslated Japanese keys. The visible text is derived from them, so a
// language change can relabel everything without knowing the previous language.
const char *const kKeyProperty = "orvelKey";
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
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        // An empty history returns false rather than true, and undoOrRedo() then applies the
        // command to the song instead.
        if (undo ? line->isUndoAvailable() : line->isRedoAvailable()) {
            undo ? line->undo() : line->redo();
            return true;
        }
        return false;
    }
    // Stays null for a read-only editor, which is then treated as having nothing to undo.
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

const char *const kRelayedProperty = "orvelMenuKeysRelayed";

// Every menu bar, the one of the window worked in last first.
QList<QPointer<AppMenuBar>> &menuBarsByUse()
{
    static QList<QPointer<AppMenuBar>> bars;
    // A QPointer turns null when its bar is destroyed. Purging on each call spares the bars from
    // having to remove themselves in a destructor.
    bars.removeAll(nullptr);
    return bars;
}

// The items' stand-ins in the floating panels (relayKeysTo).
QList<QPointer<QAction>> &relayedItems()
{
    static QList<QPointer<QAction>> relays;
    relays.removeAll(nullptr);
    return relays;
}

// Reads the items' states again before Qt matches one of their keys: an
// item disabled when its menu last opened would otherwise swallow its key
// for good (the mixdowns, right after a song is opened), or take a key it
// cannot act on. Other keys, typing among them, cost nothing here: reading
// the states asks the song about the mixdown ranges.
class MenuKeyStateRefresher : public QObject {
  public:
    static void install()
    {
        // The static initializer runs once, so opening several main windows still leaves a single
        // filter; a second one would repeat the refreshes.
        static MenuKeyStateRefresher *refresher = [] {
            auto *r = new MenuKeyStateRefresher;
            qApp->installEventFilter(r);
            return r;
        }();
        Q_UNUSED(refresher);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key's override request travels from its window to the focus
        // widget and up its parents; its first stop, the window, is enough.
        if (event->type() != QEvent::ShortcutOverride || !watched->isWindowType())
            return false;
        // A key is typed where the user is: the text items act there now.
        TextCommandTarget::forgetLeftField();
        const auto &key = *static_cast<const QKeyEvent *>(event);
        for (const QPointer<AppMenuBar> &bar : menuBarsByUse()) {
            if (bar->isItemKey(key))
                bar->refreshStates();
        }
        // Returning false lets the request travel on, so the focus widget can still claim the key
        // for itself.
        return false;
    }

  private:
    MenuKeyStateRefresher() : QObject(qApp) {}
};

} // namespace

AppMenuBar::AppMenuBar(QMenuBar *bar, MenuCommands commands)
    : QObject(bar), m_commands(std::move(commands))
{
    // A new bar starts last and moves to the head only when its window gains focus.
    menuBarsByUse().append(this);
    if (qApp) {
        MenuKeyStateRefresher::install();
        TextCommandTarget::install();
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
            QWidget *own = window();
            // Focus moving to a dialog or a floating panel matches no main window's handle. The
            // order is then kept, and the panel's keys go to the main window used before it.
            if (focused && own && own->windowHandle() == focused) {
                menuBarsByUse().removeAll(this);
                menuBarsByUse().prepend(this);
            }
        });
    }
    const MenuCommands &c = m_commands;

    // Passing false keeps the title out of m_menus, so retranslate() leaves it as it is; the
    // menu's items are still looked up.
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
    // Left empty here; rebuildRecentFiles() fills it at the end of construction.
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
    // Undo and redo go through undoOrRedo() so that a focused text field is served before the
    // song. The wrapper is never an empty command, so both items start enabled even if the song's
    // own callbacks are not set.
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
    // The text commands: they act on the focused text field. Elsewhere in
    // the piano-roll window the editor takes their keys for the notes first.
    addTextItem(edit, QStringLiteral("切り取り"), TextEditCommand::cut,
                QKeySequence(Qt::CTRL | Qt::Key_X));
    addTextItem(edit, QStringLiteral("コピー"), TextEditCommand::copy,
                QKeySequence(Qt::CTRL | Qt::Key_C));
    addTextItem(edit, QStringLiteral("貼り付け"), TextEditCommand::paste,
                QKeySequence(Qt::CTRL | Qt::Key_V));
    addTextItem(edit, QStringLiteral("削除"), TextEditCommand::erase);
    addTextItem(edit, QStringLiteral("全選択"), TextEditCommand::selectAll,
                QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    addItem(edit, QStringLiteral("パラメータ…"), c.parameters);
    for (const char *key : {"新しい曲", "履歴・オートセーブ設定…", "取り消し", "やり直し"}) {
        // Each key must be spelt exactly as it was added above: action() returns null for an
        // unknown key, and the result is dereferenced at once.
        QAction *item = action(QString::fromUtf8(key));
        // Only items that have a command are collected. refreshStates() enables this whole list
        // whenever no song is being read, which would otherwise make an item without a command
        // clickable.
        if (item->isEnabled())
            m_songItems.append(item);
    }

    QMenu *mixdown = addMenu(bar, QStringLiteral("ミックスダウン"));
    // The item gets a wrapper instead of the raw callback, so addItem() leaves it enabled. Its
    // real state comes from refreshStates(), which uses the kind recorded in m_mixdownItems.
    const auto mixdownItem = [&](const char *key, MixdownKind choice, QKeySequence shortcut = {}) {
        QAction *item = addItem(
            mixdown, QString::fromUtf8(key),
            [this, choice] {
                // The reason is asked for again on triggering, since the state may have changed
                // after the last refresh. A present reason blocks the run, even if its text is
                // empty; nullopt, or no reason callback at all, lets it go ahead.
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
    m_cancelSynthesis = addItem(mixdown, QStringLiteral("合成を中止"), [this] {
        if (m_commands.cancelSynthesis)
            m_commands.cancelSynthesis();
    });
    // The empty command makes addItem() disable this item with the general reason. The block below
    // lifts that only when both the getter and the setter exist, because the handler calls both.
    m_autoPlay = addItem(mixdown, QStringLiteral("合成後に自動再生"), {});
    m_autoPlay->setCheckable(true);
    if (c.autoPlayAfterSynthesis && c.setAutoPlayAfterSynthesis) {
        m_autoPlay->setEnabled(true);
        m_autoPlay->setToolTip(QString());
        m_autoPlay->setProperty(kReasonProperty, QVariant());
        connect(m_autoPlay, &QAction::toggled, this, [this](bool on) {
            // A toggle that already agrees with the stored setting is dropped, so only a real
            // change is written.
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
    QAction *tutorial = addItem(help, QStringLiteral("チュートリアルを最初から表示"), c.tutorial,
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question));
    // X11 matches a key by the character Shift gives it: Shift+/ with Ctrl
    // is Ctrl+? there, and Ctrl+Shift+? (shown) elsewhere.
    tutorial->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question),
                            QKeySequence(Qt::CTRL | Qt::Key_Question)});
    help->addSeparator();
    addItem(help, QStringLiteral("ご意見を送る"), c.feedback);
    addItem(help, QStringLiteral("更新を確認"), c.checkUpdate);

    // Runs after the last item is added and the tutorial has its second shortcut, so both
    // Ctrl+Shift+? and Ctrl+? enter the set. Sequences of several strokes are left out because
    // isItemKey() judges a single press.
    for (const QAction *item : std::as_const(m_actions)) {
        for (const QKeySequence &shortcut : item->shortcuts()) {
            if (shortcut.count() == 1)
                m_itemKeys.insert(shortcut[0].toCombined());
        }
    }

    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &AppMenuBar::retranslate);
    // The items still show their raw keys at this point. retranslate() replaces those texts, and
    // refresh() sets the enabled states before a menu has ever been opened.
    retranslate();
    refresh();
}

QString AppMenuBar::unavailableReasonKey()
{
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
    // The object name keeps the key after the title has been translated. menu() searches by it,
    // which also finds the menus that are not in m_menus.
    menu->menuAction()->setObjectName(key);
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

QAction *AppMenuBar::addItem(QMenu *menu, const QString &key, const MenuCommands::Action &command,
                             const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(key);
    item->setObjectName(key);
    item->setProperty(kKeyProperty, key);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    // The lambda holds its own copy of the command. An item without one remains visible but
    // disabled, with the reason as its tooltip.
    if (command)
        connect(item, &QAction::triggered, this, [command] { command(); });
    else
        disableWithReason(item, unavailableReasonKey());
    m_actions.append(item);
    m_byKey.insert(key, item);
    return item;
}

void AppMenuBar::addTextItem(QMenu *menu, const QString &key, TextEditCommand command,
                             const QKeySequence &shortcut)
{
    // The field is read when the item is chosen: after its menu has closed,
    // or in the window whose key it was.
    QAction *item = addItem(
        menu, key, [command] { performTextEditCommand(TextCommandTarget::field(), command); },
        shortcut);
    item->setShortcutContext(Qt::WindowShortcut);
    // Recorded so that refreshStates() can enable the item according to what the current field
    // allows.
    m_textItems.append({item, command});
}

bool AppMenuBar::isItemKey(const QKeyEvent &event) const
{
    // The keypad flag only tells where the key sits, so Ctrl with the keypad's slash counts as
    // Ctrl+/.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    const auto key = Qt::Key(event.key());
    // The second lookup ignores Shift and may match too much: Ctrl+Shift+C is not in the set, but
    // without Shift it becomes Ctrl+C, which is. Such a match costs only an extra refresh, as Qt
    // still does the actual shortcut matching.
    const Qt::KeyboardModifiers unshifted = modifiers & ~Qt::KeyboardModifiers(Qt::ShiftModifier);
    return m_itemKeys.contains(QKeyCombination(modifiers, key).toCombined()) ||
           m_itemKeys.contains(QKeyCombination(unshifted, key).toCombined());
}

void AppMenuBar::disableWithReason(QAction *action, const QString &reasonKey)
{
    action->setEnabled(false);
    // Stores the key, not the translated text, so retranslate() can show the reason in the new
    // language.
    action->setProperty(kReasonProperty, reasonKey);
    action->setToolTip(shown(reasonKey));
    action->setStatusTip(shown(reasonKey));
}

QAction *AppMenuBar::action(const QString &key) const
{
    return m_byKey.value(key);
}

QMenu *AppMenuBar::menu(const QString &key) const
{
    auto *bar = qobject_cast<QMenuBar *>(parent());
    // The search is recursive, so submenus are found as well as top-level menus. An unknown key
    // ends in null.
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
        // Without a reason the tooltip is cleared, and Qt falls back to the item's own text.
        item->setToolTip(reason.isEmpty() ? QString() : shown(reason));
        item->setStatusTip(reason.isEmpty() ? QString() : shown(reason));
    }
    // The recent menu's entries are not in m_actions, so its translated クリア entry is updated by
    // building the menu anew.
    rebuildRecentFiles();
}

QWidget *AppMenuBar::window() const
{
    auto *bar = qobject_cast<QMenuBar *>(parent());
    return bar ? bar->window() : nullptr;
}

AppMenuBar *AppMenuBar::front()
{
    const QList<QPointer<AppMenuBar>> &bars = menuBarsByUse();
    // Hidden windows are passed over, while minimized ones still count. If no window qualifies,
    // the bar used last is returned anyway; null comes back only when there is no bar at all.
    for (const QPointer<AppMenuBar> &bar : bars) {
        if (QWidget *w = bar->window(); w && (w->isVisible() || w->isMinimized()))
            return bar;
    }
    return bars.isEmpty() ? nullptr : bars.first().data();
}

void AppMenuBar::relayKeysTo(QWidget *window)
{
    AppMenuBar *source = front();
    // The mark is set only after a source bar has been found, so a call made before the first main
    // window exists can be repeated later. Once marked, a window is skipped: two actions with the
    // same key in one window would be ambiguous to Qt, and neither would trigger.
    if (!window || !source || window->property(kRelayedProperty).toBool())
        return;
    window->setProperty(kRelayedProperty, true);
    for (QAction *item : std::as_const(source->m_actions)) {
        if (item->shortcut().isEmpty())
            continue;
        auto *relay = new QAction(window);
        relay->setObjectName(item->objectName());
        relay->setShortcuts(item->shortcuts());
        relay->setShortcutContext(Qt::WindowShortcut);
        relay->setEnabled(item->isEnabled());
        window->addAction(relay);
        relayedItems().append(relay);
        // Captures the key and not the source item, because the bar copied from may be closed by
        // the time the key is pressed. front() is asked again then and may give a different bar.
        connect(relay, &QAction::triggered, relay, [key = item->objectName()] {
            if (AppMenuBar *bar = front())
                bar->triggerFromElsewhere(key);
        });
    }
}

void AppMenuBar::triggerFromElsewhere(const QString &key)
{
    // Only whether the item may act; the recent songs, which no key reaches,
    // are rebuilt when their menu opens.
    refreshStates();
    QAction *item = action(key);
    if (item && item->isEnabled())
        item->trigger();
}

void AppMenuBar::refresh()
{
    refreshStates();
    rebuildRecentFiles();
}

void AppMenuBar::refreshStates()
{
    for (const auto &[item, choice] : std::as_const(m_mixdownItems)) {
        // Covers the case addItem() cannot see: the wrapper command exists, but there is no
        // callback behind it.
        if (!m_commands.runMixdown) {
            disableWithReason(item, unavailableReasonKey());
            continue;
        }
        const std::optional<QString> reason = m_commands.mixdownUnavailableReason
                                                  ? m_commands.mixdownUnavailableReason(choice)
                                                  : std::nullopt;
        // Each kind is judged separately. If only rangeAllTracks gets a reason, that item alone is
        // disabled and shows it, while an item given nullopt is enabled and loses any earlier
        // reason.
        item->setEnabled(!reason);
        item->setProperty(kReasonProperty, reason ? *reason : QVariant());
        item->setToolTip(reason ? shown(*reason) : QString());
    }
    const bool reading = m_commands.isReadingSong && m_commands.isReadingSong();
    for (QAction *item : std::as_const(m_songItems)) {
        // Undo and redo follow this flag alone, so they stay enabled even when there is nothing to
        // undo.
        item->setEnabled(!reading);
        item->setProperty(kReasonProperty,
                          reading ? QStringLiteral("曲を読み込んでいます") : QVariant());
        item->setToolTip(reading ? shown(QStringLiteral("曲を読み込んでいます")) : QString());
    }
    // Without the callback, synthesis counts as not running and the cancel item is disabled.
    const bool running = m_commands.isSynthesizing && m_commands.isSynthesizing();
    m_cancelSynthesis->setEnabled(running);
    if (!running)
        m_cancelSynthesis->setProperty(kReasonProperty, QVariant());
    m_cancelSynthesis->setToolTip(QString());
    if (m_commands.autoPlayAfterSynthesis) {
        // Blocks toggled while the stored value is copied into the item, so that reading the
        // setting never calls its setter.
        const QSignalBlocker quiet(m_autoPlay);
        m_autoPlay->setChecked(m_commands.autoPlayAfterSynthesis());
    }
    // Read once for the whole loop, so the text items are all judged against the same field.
    QWidget *field = TextCommandTarget::field();
    for (const auto &[item, command] : std::as_const(m_textItems))
        item->setEnabled(canPerformTextEditCommand(field, command));
    if (front() == this)
        refreshRelays();
}

// A stand-in takes its key only while its item could act, so a key the
// item leaves alone goes on to the panel's own widgets.
void AppMenuBar::refreshRelays()
{
    for (const QPointer<QAction> &relay : relayedItems()) {
        if (const QAction *item = action(relay->objectName()))
            relay->setEnabled(item->isEnabled());
    }
}

void AppMenuBar::rebuildRecentFiles()
{
    if (!m_recentMenu)
        return;
    for (QAction *old : m_recentMenu->actions()) {
        m_actions.removeAll(old);
        m_recentMenu->removeAction(old);
        // Deletion is deferred because the クリア handler calls this method from its own triggered
        // signal, so the action being removed may still be emitting.
        old->deleteLater();
    }
    const QStringList paths = m_commands.recentFiles ? m_commands.recentFiles() : QStringList();
    // Labels are paired with paths by index, so there must be at least one label for each path.
    const QStringList labels = recentFileLabels(paths);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // File names are shown as they are, never looked up.
        QAction *item = m_recentMenu->addAction(labels.at(i));
        item->setToolTip(paths.at(i));
        // Copied for the lambda, which runs long after the local list is gone.
        const QString path = paths.at(i);
        if (m_commands.openRecent)
            connect(item, &QAction::triggered, this, [this, path] { m_commands.openRecent(path); });
        else
            item->setEnabled(false);
    }
    if (!paths.isEmpty())
        m_recentMenu->addSeparator();
    QAction *clear = m_recentMenu->addAction(shown(QStringLiteral("クリア")));
    clear->setObjectName(QStringLiteral("クリア"));
    // クリア is present even when the list is empty, but then disabled, as it also is without a
    // clearing callback.
    clear->setEnabled(!paths.isEmpty() && m_commands.clearRecentFiles);
    if (m_commands.clearRecentFiles)
        connect(clear, &QAction::triggered, this, [this] {
            m_commands.clearRecentFiles();
            // Shows the emptied list at once instead of waiting for the next time a menu opens.
            rebuildRecentFiles();
        });
}

void AppMenuBar::undoOrRedo(bool undo)
{
    // Stops here once a text field has used the command, so one choice never changes both the text
    // and the song.
    if (textFieldHandled(undo))
        return;
    const MenuCommands::Action &song = undo ? m_commands.undoSong : m_commands.redoSong;
    if (song)
        song();
}

} // namespace orvel
