/*
 * Checks the application shell from two sides: the commands it hands to the menus, and the real
 * windows it opens. The first group builds an AppShell on the fixture's state, or on none, takes
 * one copy of menuCommands() and calls its entries, then reads the outcome back from the state.
 * Song commands from the File menu arrive a turn later, so that test drains the event loop before
 * it looks. The second group opens main windows, waits for sheets, panels and buttons to come up,
 * and closes the windows again before the shell is destroyed.
 */
#include "app/ui/shell/app_shell.h"

#include "app/app_state_fixture.h"
#include "app/main_window_state.h"
#include "app/ui/main_window/editor_toolbar.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/home/home_panel.h"
#include "app/ui/home/home_window_controller.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/settings/settings_window_controller.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QUrl>

using namespace orvel;

namespace {

class AppShellTest : public orvel::testing::AppStateFixture {};

// Without a state the items that need one stay unset, and so disabled.
TEST_F(AppShellTest, WithoutAStateOnlyTheShellsOwnCommandsAreSet)
{
    AppShell shell;
    const MenuCommands c = shell.menuCommands();
    EXPECT_TRUE(c.about && c.quit && c.newWindow);
    // An unset entry converts to false, so a single one that is set among the four makes this
    // fail.
    EXPECT_FALSE(c.recentFiles || c.undoSong || c.runMixdown || c.rescanVoices);
}

TEST_F(AppShellTest, MenusReachTheStatesRecentFilesMixdownsAndSynthesis)
{
    AppState &s = makeState();
    s.addRecentFile(scratch(QStringLiteral("a.rkproj")), QStringLiteral("a"), 1);
    // b is added later and with the larger number, so it has to come first in the list below.
    s.addRecentFile(scratch(QStringLiteral("b.rkproj")), QStringLiteral("b"), 2);
    AppShell shell(&s);
    const MenuCommands c = shell.menuCommands();

    EXPECT_EQ(c.recentFiles(), (QStringList{scratch(QStringLiteral("b.rkproj")),
                                            scratch(QStringLiteral("a.rkproj"))}));
    c.clearRecentFiles();
    // Read again through the same copy c: the entry has to ask the state at each call, not hold
    // the list from when the commands were made.
    EXPECT_TRUE(c.recentFiles().isEmpty());

    // Compared with the state's own answer instead of a fixed text, so a change of wording does
    // not break the test.
    EXPECT_EQ(c.mixdownUnavailableReason(MixdownKind::allTracks),
              s.mixdownUnavailableReason(MixdownKind::allTracks));
    EXPECT_EQ(c.mixdownUnavailableReason(MixdownKind::fromFile),
              s.mixdownUnavailableReason(MixdownKind::fromFile));

    EXPECT_FALSE(c.isSynthesizing());
    c.cancelSynthesis(); // nothing to cancel: no effect
    c.setAutoPlayAfterSynthesis(false);
    // Read from the state and then through the menu entry, so setter and getter are shown to work
    // on the same value.
    EXPECT_FALSE(s.autoPlayAfterSynthesis());
    EXPECT_FALSE(c.autoPlayAfterSynthesis());
}

TEST_F(AppShellTest, UndoAndRedoLeaveTheSongAloneWhileTheHomePanelIsShown)
{
    AppState &s = makeState();
    AppShell shell(&s);
    const MenuCommands c = shell.menuCommands();
    PianoRollViewModel &vm = s.pianoRollVM();
    s.setShowHome(false);
    vm.setSongTempo(150);
    // This tempo change is the single step that the rest of the test moves between the two stacks;
    // the counts below mean nothing without it.
    ASSERT_EQ(vm.undoStack().size(), 1);

    s.setShowHome(true);
    c.undoSong();
    EXPECT_EQ(vm.undoStack().size(), 1) << "undo under the home panel";
    s.setShowHome(false);
    // The same call that did nothing a moment ago now moves the step: the redo stack goes from 0
    // to 1.
    c.undoSong();
    EXPECT_EQ(vm.redoStack().size(), 1);

    s.setShowHome(true);
    c.redoSong();
    EXPECT_EQ(vm.redoStack().size(), 1) << "redo under the home panel";
    s.setShowHome(false);
    c.redoSong();
    EXPECT_EQ(vm.undoStack().size(), 1);
}

// The File menu's song commands reach the editor's bundle on the next turn;
// those that show the song close the home panel first.
TEST_F(AppShellTest, TheFileMenuReachesTheEditorsBundle)
{
    AppState &s = makeState();
    QStringList calls;
    QList<QUrl> opened;
    EditorCommands commands;
    commands.newProject = [&] { calls << "new"; };
    commands.open = [&] { calls << "open"; };
    commands.openRecent = [&](const QUrl &url) {
        calls << "recent";
        opened << url;
    };
    commands.save = [&] { calls << "save"; };
    commands.snapshot = [&] { calls << "snapshot"; };
    commands.history = [&] { calls << "history"; };
    commands.exportMusicXML = [&] { calls << "musicxml"; };
    commands.exportMIDI = [&] { calls << "midi"; };
    s.editorCommands = commands;
    AppShell shell(&s);
    const MenuCommands c = shell.menuCommands();

    const struct {
        std::function<void()> item;
        const char *call;
        // The home panel is shown before each item runs, so showHome() must end up as the opposite
        // of this flag.
        bool closesHome;
    } cases[] = {
        {c.newSong, "new", false},
        {c.open, "open", false},
        {[&] { c.openRecent(scratch(QStringLiteral("a.rkproj"))); }, "recent", false},
        {c.save, "save", true},
        {c.snapshot, "snapshot", true},
        {c.history, "history", true},
        {c.exportMusicXML, "musicxml", true},
        {c.exportMIDI, "midi", true},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.call);
        // Calling an empty std::function throws, so an unset item stops the test here with its
        // name in the trace.
        ASSERT_TRUE(item.item);
        calls.clear();
        // Set anew in each round: the previous item may have closed the home panel, and a closing
        // item would then pass without having done anything.
        s.setShowHome(true);
        item.item();
        EXPECT_TRUE(calls.isEmpty()) << "the editor is reached on the next turn";
        drain();
        EXPECT_EQ(calls, QStringList{QString::fromUtf8(item.call)});
        EXPECT_EQ(s.showHome(), !item.closesHome);
    }
    // One case of the table passes a path, so one URL is expected, with the plain path turned into
    // a file URL on the way.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(scratch(QStringLiteral("a.rkproj")))});
    // The recent file went through the editor's bundle and must not be queued in the state as
    // well.
    EXPECT_TRUE(s.pendingOpenURLs().isEmpty());
}

TEST_F(AppShellTest, FilesOfALaterStartReachTheState)
{
    AppState &s = makeState();
    AppShell shell(&s);
    const QString path = scratch(QStringLiteral("song.musicxml"));
    // The same path twice: the shell's own list keeps one entry, while the state's queue gets
    // both.
    shell.handleOpenFiles({path, path});
    EXPECT_EQ(shell.pendingFiles(), QStringList{path});
    EXPECT_EQ(s.pendingOpenURLs().size(), 2); // the state announces duplicates too
}

// Base for tests that open real windows. Call setUpUser() first, then shellFor() with the state it
// returns; TearDown closes the windows while the shell still exists.
class AppShellWindowsTest : public orvel::testing::AppStateFixture {
  protected:
    AppState &setUpUser(bool seenIntro, bool showHome)
    {
        // Both flags are stored before makeState(), so they are in place for whatever reads them
        // from then on. The tutorial counts as seen in either case, which leaves the intro as the
        // first-run sheet a test can switch on.
        defaults()->setValue(MainWindowState::kHasSeenIntroKey, seenIntro);
        defaults()->setValue(MainWindowState::kHasSeenTutorialKey, true);
        AppState &s = makeState();
        s.editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/opt/N"); });
        s.setShowHome(showHome);
        return s;
    }
    // The shell outlives its windows, as in the program.
    AppShell &shellFor(AppState &s)
    {
        // A second call destroys the previous shell, so the windows of that shell have to be
        // closed before it.
        shell = std::make_unique<AppShell>(&s);
        return *shell;
    }
    static void closeWindows()
    {
        // The settings window belongs to a shared controller and would be missed by the MainWindow
        // search below. It is null when no test step opened it.
        if (QWidget *settings = SettingsWindowController::shared().window())
            settings->close();
        // topLevelWidgets() returns a list of its own, so closing windows inside the loop does not
        // disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow *>(w))
                w->close();
        }
        // Gives the event loop a turn, in which deletions that closing has posted are carried out.
        QTest::qWait(1);
    }
    void TearDown() override
    {
        closeWindows();
        shell.reset();
    }

    std::unique_ptr<AppShell> shell;
};

// Whatever the window manager does with the new main window, the sheet or
// panel it opens comes up afterwards, above it, with the keyboard.
TEST_F(AppShellWindowsTest, TheFirstSheetAndTheHomePanelTakeTheKeyboardFromTheirWindow)
{
    {
        AppState &s = setUpUser(false, false);
        QPointer<MainWindow> w = shellFor(s).openMainWindow();
        // The sheet may come up on a later turn, so its existence is polled. The wait ends as soon
        // as the condition holds; 30 seconds is just the limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->sheetDialog(MainWindowState::Sheet::Intro); }, 30'000));
        QDialog *intro = w->sheetDialog(MainWindowState::Sheet::Intro);
        // Being created and being active are separate steps: the window manager may grant the
        // keyboard later than the dialog appears.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == intro; }, 30'000));
        // Back on its window (a click on it), the keyboard returns to the sheet.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == intro; }, 30'000));
        closeWindows();
    }
    // The second user has seen the intro and starts with the home panel, so here the panel, not a
    // sheet, has to end up with the keyboard.
    AppState &s = setUpUser(true, true);
    shellFor(s).openMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return HomeWindowController::shared().panel(); }, 30'000));
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QApplication::activeWindow() == HomeWindowController::shared().panel(); }, 30'000));
}

TEST_F(AppShellWindowsTest, TheEditorToolbarsGearOpensTheSettings)
{
    AppState &s = setUpUser(true, false);
    MainWindow *w = shellFor(s).openMainWindow();
    auto *editor = w->findChild<EditorView *>();
    ASSERT_NE(editor, nullptr);
    // A click on a disabled button is ignored, so the test waits until the gear can be used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->toolbar()->settingsButton()->isEnabled(); }, 30'000));
    QTest::mouseClick(editor->toolbar()->settingsButton(), Qt::LeftButton);
    // Read right after the click with no wait between: the settings have to open within the click
    // itself.
    QWidget *settings = SettingsWindowController::shared().window();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
}

} // namespace
