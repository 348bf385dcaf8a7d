/*
 * Checks the menu bar through its public lookups: menus and items are found by their Japanese key,
 * then their text, shortcut, enabled state and effect are read. Most tests build an AppMenuBar
 * over a bare QMenuBar with a MenuCommands whose callbacks write to local variables, so a
 * triggered item shows up as a changed counter or list. After those locals change, a test calls
 * refresh() where the items must read them again. The tests about focus and key presses use a
 * shown MainWindow instead, and wait until the platform has made the window active before they go
 * on.
 */
#include "app/ui/shell/app_menu_bar.h"

#include "app/ui/main_window/main_window.h"
#include "base/app_language.h"
#include "base/translation_table.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

using namespace orvel;

namespace {

// The language belongs to the one shared AppLanguage, so a test that switches it would change the
// titles seen by later tests. It is saved before each test and put back after it, also when an
// assertion ended the test early.
class AppMenuBarTest : public ::testing::Test {
  protected:
    void SetUp() override { m_language = AppLanguage::shared().language(); }
    void TearDown() override { AppLanguage::shared().setLanguage(m_language); }

    // Flattens a menu depth first: each item comes before the items of its own submenu, and
    // separators are left out. An item that opens a submenu is in the list too, so its title is
    // checked like the others.
    static QList<QAction *> itemsOf(QMenu *menu)
    {
        QList<QAction *> items;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            items.append(a);
            if (a->menu())
                items.append(itemsOf(a->menu()));
        }
        return items;
    }

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

// A title is its Japanese text, which also serves as the key into the translation table. The
// language is switched while the bar exists and refresh() is not called, so the new titles must
// come from the language change alone.
TEST_F(AppMenuBarTest, EveryTitleIsATranslatedKeyAndFollowsTheLanguageAtOnce)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    QMenuBar bar;
    AppMenuBar menus(&bar, {});
    int checked = 0;
    for (QAction *top : bar.actions()) {
        const QString key = top->menu()->menuAction()->objectName();
        // These two titles are names rather than translated words, so no English entry is asked of
        // them. The last check of this test sees NEUTRINO unchanged in English.
        if (key != QLatin1String("Orvel") && key != QLatin1String("NEUTRINO")) {
            EXPECT_NE(TranslationTable::shared().text(key, AppLanguage::Lang::En), nullptr)
                << key.toStdString();
        }
        for (QAction *item : itemsOf(top->menu())) {
            const QString itemKey = item->property("orvelKey").toString();
            // An item without the key property has no text to look up, so it is passed over and
            // not counted.
            if (itemKey.isEmpty())
                continue;
            EXPECT_NE(TranslationTable::shared().text(itemKey, AppLanguage::Lang::En), nullptr)
                << itemKey.toStdString();
            ++checked;
        }
    }
    // Guards the loops above: if the key property were renamed or the menus came out empty,
    // nothing would be checked and the test would otherwise still pass.
    EXPECT_GT(checked, 30);

    EXPECT_EQ(menus.menu(QStringLiteral("ファイル"))->title(), QStringLiteral("ファイル"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(menus.menu(QStringLiteral("ファイル"))->title(), QStringLiteral("File"));
    EXPECT_EQ(menus.action(QStringLiteral("新規ウィンドウ"))->text(), QStringLiteral("New Window"));
    // With no commands given, Save cannot act, and its tooltip gives the reason, in the new
    // language as well.
    EXPECT_EQ(menus.action(QStringLiteral("保存"))->toolTip(),
              QStringLiteral("Not available in this version yet"));
    EXPECT_EQ(menus.menu(QStringLiteral("NEUTRINO"))->title(), QStringLiteral("NEUTRINO"));
}

// An empty QKeySequence in the table is a check too: that item must have no shortcut at all.
TEST_F(AppMenuBarTest, ShortcutsUseCtrlAndAltForTheOtherPlatformsKeys)
{
    QMenuBar bar;
    AppMenuBar menus(&bar, {});
    const struct {
        const char *key;
        QKeySequence shortcut;
    } cases[] = {
        {"新規ウィンドウ", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"新しい曲", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
        {"開く…", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"保存", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"スナップショット保存", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"MusicXML…", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"取り消し", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"やり直し", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"設定…", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Orvel ユーザーガイドを表示", QKeySequence(Qt::CTRL | Qt::Key_Slash)},
        {"チュートリアルを最初から表示", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question)},
        {"すべてのトラックをミックスダウン", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"選択中のトラックだけをミックスダウン", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)},
        {"キャラクターを再スキャン", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {"ミキサー", QKeySequence(Qt::Key_F8)},
        {"MIDI…", QKeySequence()},
        {"切り取り", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"コピー", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"貼り付け", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"削除", QKeySequence()},
        {"全選択", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const auto &c : cases) {
        QAction *item = menus.action(QString::fromUtf8(c.key));
        // Stops at a key that no item has, since the next line reads through the pointer.
        ASSERT_NE(item, nullptr) << c.key;
        EXPECT_EQ(item->shortcut(), c.shortcut) << c.key;
    }
}

// The Edit menu: undo and redo, the text commands, then the parameters.
TEST_F(AppMenuBarTest, TheEditMenuHoldsTheTextCommandsBeforeTheParameters)
{
    QMenuBar bar;
    AppMenuBar menus(&bar, {});
    // Object names hold the keys, so the order can be compared whatever language is set. Each
    // separator becomes a dash, which makes its position part of the comparison.
    QStringList shown;
    for (QAction *item : menus.menu(QStringLiteral("編集"))->actions())
        shown.append(item->isSeparator() ? QStringLiteral("—") : item->objectName());
    EXPECT_EQ(shown, (QStringList{"取り消し", "やり直し", "—", "切り取り", "コピー", "貼り付け", "削除",
                                  "全選択", "—", "パラメータ…"}));
    // Without a text field to act on, the text commands wait.
    for (const char *key : {"切り取り", "コピー", "貼り付け", "削除", "全選択"}) {
        QAction *item = menus.action(QString::fromUtf8(key));
        ASSERT_TRUE(item) << key;
        EXPECT_FALSE(item->isEnabled()) << key;
    }
}

// A command's callback decides whether its item works: About has one and runs it once per trigger,
// while the items listed below have none and must be disabled with the general reason.
TEST_F(AppMenuBarTest, ItemsWorkOrAreDisabledWithTheirReason)
{
    int abouts = 0;
    MenuCommands commands;
    commands.about = [&] { ++abouts; };
    QMenuBar bar;
    AppMenuBar menus(&bar, commands);
    QAction *about = menus.action(QStringLiteral("Orvel について"));
    ASSERT_TRUE(about->isEnabled());
    about->trigger();
    EXPECT_EQ(abouts, 1);
    for (const char *missing : {"設定…", "ホームへ戻る", "ミキサー", "合成の記録を表示…",
                                "ご意見を送る", "すべてのトラックをミックスダウン"}) {
        QAction *item = menus.action(QString::fromUtf8(missing));
        EXPECT_FALSE(item->isEnabled()) << missing;
        EXPECT_EQ(item->property("orvelReasonKey").toString(), AppMenuBar::unavailableReasonKey());
    }
}

// The callbacks capture the locals by reference, so changing a local changes what the menu is told
// the next time it asks. The first checks see what the constructor read, the later ones what
// refresh() read.
TEST_F(AppMenuBarTest, MixdownItemsFollowTheStatesReasons)
{
    bool synthesizing = false;
    bool autoPlay = false;
    std::optional<QString> reason = QStringLiteral("ホームを閉じて曲を開いてください");
    QList<MixdownKind> ran;
    MenuCommands commands;
    commands.runMixdown = [&](MixdownKind c) { ran.append(c); };
    commands.mixdownUnavailableReason = [&](MixdownKind) { return reason; };
    commands.isSynthesizing = [&] { return synthesizing; };
    // Does nothing when called, but gives the cancel item a command, so that its enabled state
    // turns on isSynthesizing alone.
    commands.cancelSynthesis = [] {};
    commands.autoPlayAfterSynthesis = [&] { return autoPlay; };
    commands.setAutoPlayAfterSynthesis = [&](bool on) { autoPlay = on; };
    QMenuBar bar;
    AppMenuBar menus(&bar, commands);

    QAction *all = menus.action(QStringLiteral("すべてのトラックをミックスダウン"));
    QAction *cancel = menus.action(QStringLiteral("合成を中止"));
    EXPECT_FALSE(all->isEnabled());
    EXPECT_EQ(all->property("orvelReasonKey").toString(), *reason);
    EXPECT_FALSE(cancel->isEnabled());
    all->trigger(); // a shortcut while disabled does nothing either
    EXPECT_TRUE(ran.isEmpty());

    // An empty optional means that nothing stands in the way of the mixdown, where a string is the
    // reason shown for refusing it.
    reason.reset();
    synthesizing = true;
    menus.refresh();
    EXPECT_TRUE(all->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    all->trigger();
    ASSERT_EQ(ran.size(), 1);
    EXPECT_TRUE(ran.first() == MixdownKind::allTracks);

    QAction *toggle = menus.action(QStringLiteral("合成後に自動再生"));
    ASSERT_TRUE(toggle->isEnabled());
    // The item starts from autoPlay being false, so one trigger must hand true to the setter.
    toggle->trigger();
    EXPECT_TRUE(autoPlay);
}

TEST_F(AppMenuBarTest, RecentFilesSubmenu)
{
    QStringList recent;
    bool cleared = false;
    QString opened;
    MenuCommands commands;
    commands.recentFiles = [&] { return recent; };
    commands.openRecent = [&](const QString &path) { opened = path; };
    commands.clearRecentFiles = [&] {
        cleared = true;
        recent.clear();
    };
    QMenuBar bar;
    AppMenuBar menus(&bar, commands);
    QMenu *submenu = menus.menu(QStringLiteral("最近開いたファイル"));
    ASSERT_NE(submenu, nullptr);
    // With no recent files the submenu still holds one entry, which is disabled.
    ASSERT_EQ(submenu->actions().size(), 1);
    EXPECT_FALSE(submenu->actions().first()->isEnabled());

    // Two files of the same name, so that the label has to tell them apart by the last folder:
    // /a/x/song.rkproj is shown as "song.rkproj — x".
    recent = {QStringLiteral("/a/x/song.rkproj"), QStringLiteral("/b/y/song.rkproj")};
    menus.refresh();
    const QList<QAction *> items = submenu->actions();
    // Two files, a separator and the clearing item make four.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("song.rkproj — x"));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("song.rkproj — y"));
    EXPECT_TRUE(items.at(2)->isSeparator());
    // The second file is chosen rather than the first, so an item that always opened the top entry
    // would be caught.
    items.at(1)->trigger();
    EXPECT_EQ(opened, QStringLiteral("/b/y/song.rkproj"));
    ASSERT_TRUE(items.at(3)->isEnabled());
    items.at(3)->trigger();
    EXPECT_TRUE(cleared);
}

TEST_F(AppMenuBarTest, UndoGoesToAFocusedTextFieldFirst)
{
    int songUndos = 0;
    MenuCommands commands;
    commands.undoSong = [&] { ++songUndos; };
    MainWindow window(commands);
    auto *field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // insert() goes into the field's undo history, whereas setText() would clear it and leave the
    // first undo nothing to take back.
    field->insert(QStringLiteral("あ"));
    ASSERT_EQ(QApplication::focusWidget(), field);

    QAction *undo = window.appMenuBar()->action(QStringLiteral("取り消し"));
    undo->trigger();
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(songUndos, 0);
    undo->trigger(); // nothing left in the field: the song's last edit
    EXPECT_EQ(songUndos, 1);
}

// The floating panels are windows of their own: the menus' keys reach the
// main window's items from them, and a focused text field keeps its own.
TEST_F(AppMenuBarTest, TheMenusKeysWorkFromAFloatingPanel)
{
    int songUndos = 0, songRedos = 0, mixers = 0;
    QList<MixdownKind> ran;
    MenuCommands commands;
    commands.undoSong = [&] { ++songUndos; };
    commands.redoSong = [&] { ++songRedos; };
    commands.mixer = [&] { ++mixers; };
    commands.runMixdown = [&](MixdownKind kind) { ran.append(kind); };
    commands.mixdownUnavailableReason = [](MixdownKind) { return std::optional<QString>(); };
    MainWindow window(commands);
    window.show();
    QWidget panel(nullptr, Qt::Tool);
    auto *field = new QLineEdit(&panel);
    AppMenuBar::relayKeysTo(&panel);
    // A second call must not relay twice: each key below would then run its command two times, and
    // the counts of 1 would fail.
    AppMenuBar::relayKeysTo(&panel); // once per window
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // Focus goes to the panel itself, not to its text field, which would otherwise take Ctrl+Z for
    // its own undo.
    panel.setFocus();

    // The native window exists only once the panel has been shown. Keys sent to it take the route
    // of real key presses, shortcuts included.
    QWindow *keys = panel.windowHandle();
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(keys, Qt::Key_F8);
    QTest::keyClick(keys, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(songUndos, 1);
    EXPECT_EQ(songRedos, 1);
    EXPECT_EQ(mixers, 1);
    EXPECT_EQ(ran, QList<MixdownKind>{MixdownKind::allTracks});

    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(songUndos, 1) << "the field's own undo";
    // How much one undo takes back is the field's own affair, so the check asks only that the text
    // changed.
    EXPECT_NE(field->text(), QStringLiteral("ab"));
}

// Choosing from the main window's menu bar activates the main window; the
// text items still act on the field the user was typing in in the window
// they came from, until they work in another window, or the field goes.
TEST_F(AppMenuBarTest, TheTextItemsActOnTheFieldOfTheWindowTheUserCameFrom)
{
    MainWindow window{MenuCommands()};
    window.show();
    QWidget panel(nullptr, Qt::Tool);
    // A QPointer, since one of the cases below deletes the field, and the pointer must then read
    // as null.
    QPointer<QLineEdit> field = new QLineEdit(QStringLiteral("la li"), &panel);
    AppMenuBar *menus = window.appMenuBar();
    const auto item = [&](const char *key) { return menus->action(QString::fromUtf8(key)); };
    const auto activate = [](QWidget *w) {
        w->show();
        w->raise();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    };
    // Types in the panel's field, then turns to the main window's menu bar.
    const auto typeThenTurnToTheMenus = [&] {
        if (!activate(&panel))
            return false;
        field->setFocus();
        // Selects "la" of "la li"; copying and cutting need a selection to be enabled.
        field->setSelection(0, 2);
        if (!activate(&window))
            return false;
        // Pressing the menu bar (here where no menu is) keeps the field.
        QMenuBar *bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
        menus->refresh();
        return item("コピー")->isEnabled();
    };

    ASSERT_TRUE(typeThenTurnToTheMenus());
    // The field no longer has the focus, so whatever the items do to it below comes from the menu
    // bar remembering it.
    ASSERT_NE(QApplication::focusWidget(), field);
    // Emptied first, so that the "la" found afterwards can only come from this copy.
    QApplication::clipboard()->clear();
    item("コピー")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("la"));
    item("切り取り")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral(" li"));
    menus->refresh();
    EXPECT_FALSE(item("削除")->isEnabled()) << "nothing selected any more";
    item("全選択")->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral(" li"));
    // The clipboard still holds the "la" that was cut, and all of " li" is selected, so pasting
    // replaces the whole text.
    item("貼り付け")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("la"));

    // Each case is one way for the remembered field to be given up. All five text items must then
    // be disabled, paste and select all included, though they need no selection.
    const struct {
        const char *name;
        std::function<void()> leave;
    } cases[] = {
        {"a click in the main window",
         [&] { QTest::mouseClick(window.centralWidget(), Qt::LeftButton); }},
        {"a key typed in the main window",
         [&] { QTest::keyClick(window.windowHandle(), Qt::Key_F12); }},
        {"the field's window hidden", [&] { panel.hide(); }},
        {"the field disabled", [&] { field->setEnabled(false); }},
        {"the field destroyed", [&] { delete field; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!field)
            field = new QLineEdit(&panel);
        // Undoes what an earlier case may have left: a disabled field here, and a hidden panel
        // when typeThenTurnToTheMenus() shows it again.
        field->setEnabled(true);
        field->setText(QStringLiteral("la li"));
        ASSERT_TRUE(typeThenTurnToTheMenus());
        c.leave();
        menus->refresh();
        for (const char *key : {"切り取り", "コピー", "貼り付け", "削除", "全選択"})
            EXPECT_FALSE(item(key)->isEnabled()) << key;
    }
}

// An item disabled when its menu last opened takes its key again as soon as
// the state allows it, without the menu being opened.
TEST_F(AppMenuBarTest, AKeyReadsTheItemsStateAfresh)
{
    // refresh() is not called anywhere in this test, so the second key press works only if the key
    // itself makes the item ask for its reason again.
    std::optional<QString> reason = QStringLiteral("曲を開いてください");
    QList<MixdownKind> ran;
    MenuCommands commands;
    commands.runMixdown = [&](MixdownKind kind) { ran.append(kind); };
    commands.mixdownUnavailableReason = [&](MixdownKind) { return reason; };
    MainWindow window(commands);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(ran.isEmpty());
    reason.reset(); // a song was opened
    QTest::keyClick(window.windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(ran, QList<MixdownKind>{MixdownKind::allTracks});
}

// The window is never shown, so the size is the one its constructor sets, before a window manager
// can change it.
TEST_F(AppMenuBarTest, MainWindowOpensAtItsDefaultSize)
{
    MainWindow window;
    EXPECT_EQ(window.size(), QSize(1440, 900));
    window.setPendingFiles({QStringLiteral("/a/song.rkproj")});
    EXPECT_EQ(window.pendingFiles(), QStringList{QStringLiteral("/a/song.rkproj")});
}

} // namespace
