/*
 * Checks the commands AppShell hands to the menus: which are set with and without an AppState, and
 * that they act on the state given. The state is made through the fixture before the shell that
 * points to it. Commands are taken once and called after the state has changed, so they must
 * consult it at the time of the call.
 */
#include "app/ui/app_shell.h"

#include "app/app_state_fixture.h"
#include "editor/piano_roll_view_model.h"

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
    EXPECT_FALSE(c.recentFiles || c.undoSong || c.runMixdown || c.rescanVoices);
}

TEST_F(AppShellTest, MenusReachTheStatesRecentFilesMixdownsAndSynthesis)
{
    AppState &s = makeState();
    s.addRecentFile(scratch(QStringLiteral("a.rkproj")), QStringLiteral("a"), 1);
    s.addRecentFile(scratch(QStringLiteral("b.rkproj")), QStringLiteral("b"), 2);
    AppShell shell(&s);
    const MenuCommands c = shell.menuCommands();

    // b was added last and with the larger number, and is expected first.
    EXPECT_EQ(c.recentFiles(), (QStringList{scratch(QStringLiteral("b.rkproj")),
                                            scratch(QStringLiteral("a.rkproj"))}));
    c.openRecent(scratch(QStringLiteral("a.rkproj")));
    // Opening a recent file shows up as a pending URL on the state. The size is asserted because
    // first() needs a non-empty list.
    ASSERT_EQ(s.pendingOpenURLs().size(), 1);
    EXPECT_EQ(s.pendingOpenURLs().first(),
              QUrl::fromLocalFile(scratch(QStringLiteral("a.rkproj"))));
    c.clearRecentFiles();
    EXPECT_TRUE(c.recentFiles().isEmpty());

    // Compared with the state's own answer and not a fixed text, so the test does not depend on
    // the wording.
    EXPECT_EQ(c.mixdownUnavailableReason(MixdownKind::allTracks),
              s.mixdownUnavailableReason(MixdownKind::allTracks));
    EXPECT_EQ(c.mixdownUnavailableReason(MixdownKind::fromFile),
              s.mixdownUnavailableReason(MixdownKind::fromFile));

    EXPECT_FALSE(c.isSynthesizing());
    c.cancelSynthesis(); // nothing to cancel: no effect
    c.setAutoPlayAfterSynthesis(false);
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
    // One undoable edit gives the history a single entry, which the steps below move between the
    // two stacks: undo takes it to the redo stack, redo brings it back.
    vm.setSongTempo(150);
    ASSERT_EQ(vm.undoStack().size(), 1);

    s.setShowHome(true);
    c.undoSong();
    EXPECT_EQ(vm.undoStack().size(), 1) << "undo under the home panel";
    s.setShowHome(false);
    c.undoSong();
    EXPECT_EQ(vm.redoStack().size(), 1);

    s.setShowHome(true);
    c.redoSong();
    EXPECT_EQ(vm.redoStack().size(), 1) << "redo under the home panel";
    s.setShowHome(false);
    c.redoSong();
    EXPECT_EQ(vm.undoStack().size(), 1);
}

TEST_F(AppShellTest, FilesOfALaterStartReachTheState)
{
    AppState &s = makeState();
    AppShell shell(&s);
    const QString path = scratch(QStringLiteral("song.musicxml"));
    shell.handleOpenFiles({path, path});
    // The same path given twice is kept once by the shell, while the state below receives both.
    EXPECT_EQ(shell.pendingFiles(), QStringList{path});
    EXPECT_EQ(s.pendingOpenURLs().size(), 2); // the state announces duplicates too
}

} // namespace
