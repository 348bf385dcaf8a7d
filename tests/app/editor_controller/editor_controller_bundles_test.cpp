// Which editor holds the command bundles when several share one state, what
// the bundles do, files handed over by the desktop, dropped files and the
// toolbar's controls.
#include "app/editor_controller_fixture.h"

#include "editor/piano_roll_view_model.h"

using namespace orvel;

namespace orvel::testing {
namespace {

class EditorControllerBundlesTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        EditorController::Environment env;
        env.musicFolder = music();
        env.neutrinoHealth = [this](const QString &) { return health; };
        second = std::make_unique<EditorController>(*state, secondPrompts, env);
    }
    void TearDown() override { second.reset(); }

    // The token every bundle carries, or none when any is missing or they differ.
    std::optional<QUuid> holder() const
    {
        if (!state->editorCommands || !state->homeActions || !state->mixdownActions)
            return std::nullopt;
        const QUuid token = state->editorCommands->token;
        if (state->homeActions->token != token || state->mixdownActions->token != token)
            return std::nullopt;
        return token;
    }
    bool noBundles() const
    {
        return !state->editorCommands && !state->homeActions && !state->mixdownActions;
    }

    QUrl songFile(const QString &name)
    {
        return QUrl::fromLocalFile(
            writeSongFile(name + QStringLiteral(".rkproj"),
                          songOf(name, {sungTrack(QStringLiteral("Lead"), {})})));
    }

    FakeUserPrompts secondPrompts;
    std::unique_ptr<EditorController> second;
};

TEST_F(EditorControllerBundlesTest, TheKeyWindowsEditorHoldsTheBundles)
{
    EditorController &first = *controller;
    EXPECT_NE(first.homeActionsToken(), second->homeActionsToken());
    EXPECT_NE(&first.engine(), &second->engine());

    first.editorDidAppear(true);
    EXPECT_EQ(holder(), first.homeActionsToken());
    // Behind the key window, with all three held: nothing now, nothing later.
    second->editorDidAppear(false);
    drain();
    EXPECT_EQ(holder(), first.homeActionsToken());
    // Switching windows moves them; losing the key moves nothing.
    second->activeStateChanged(true);
    first.activeStateChanged(false);
    EXPECT_EQ(holder(), second->homeActionsToken());
    // The editor that leaves without owning them leaves them alone.
    first.editorDidDisappear();
    EXPECT_EQ(holder(), second->homeActionsToken());
    // The owner leaving removes all three and hands them to the editor left
    // on screen; with none left they stay absent until an editor's window
    // becomes key.
    first.editorDidAppear(false); // all three were held, so it waits a turn
    second->editorDidDisappear();
    drain();
    EXPECT_EQ(holder(), first.homeActionsToken()) << "taken when their holder left";
    first.editorDidDisappear();
    EXPECT_TRUE(noBundles());
    first.activeStateChanged(true);
    EXPECT_EQ(holder(), first.homeActionsToken());
}

// When the holder leaves (its window closed, or the editor destroyed with
// it), an editor still on screen takes the bundles in the same turn: the key
// one, else the one whose window was key last, else the one that came on
// screen last. An editor that left is never chosen.
TEST_F(EditorControllerBundlesTest, TheHolderLeavingHandsTheBundlesOnAtOnce)
{
    FakeUserPrompts thirdPrompts;
    auto third = std::make_unique<EditorController>(*state, thirdPrompts);
    EditorController &a = *controller, &b = *second, &c = *third;
    const auto makeKey = [&](EditorController &editor) {
        for (EditorController *other : {&a, &b, &c})
            if (other != &editor && other->isKeyWindow())
                other->activeStateChanged(false);
        editor.activeStateChanged(true);
    };

    // Never key, all three: the latest to come on screen.
    a.editorDidAppear(false);
    b.editorDidAppear(false);
    c.editorDidAppear(false);
    drain();
    ASSERT_EQ(holder(), a.homeActionsToken());
    a.editorDidDisappear();
    EXPECT_EQ(holder(), c.homeActionsToken());

    // Key in turn a, c, b; the key window holds them, and its leaving hands
    // them to the one key before it.
    a.editorDidAppear(false);
    drain();
    makeKey(a);
    makeKey(c);
    makeKey(b);
    ASSERT_EQ(holder(), b.homeActionsToken());
    b.editorDidDisappear();
    EXPECT_EQ(holder(), c.homeActionsToken());

    // An editor that left and one that never was key lose to one key earlier.
    b.editorDidAppear(false);
    drain();
    makeKey(c);
    c.editorDidDisappear();
    EXPECT_EQ(holder(), a.homeActionsToken()) << "a was key; b came back but never was";

    // A key window that does not hold them (another took them while it was
    // key, as a deferred check does) is still the one that takes them.
    makeKey(b);
    c.editorDidAppear(false);
    state->homeActions.reset();
    drain();
    ASSERT_EQ(holder(), c.homeActionsToken());
    c.editorDidDisappear();
    EXPECT_EQ(holder(), b.homeActionsToken());

    // The holder destroyed without leaving the screen first.
    second.reset();
    EXPECT_EQ(holder(), a.homeActionsToken());
    a.editorDidDisappear();
    EXPECT_TRUE(noBundles());
}

// A bundle removed by other code before the deferred check: the check
// registers all three while the editor is on screen, nothing once it left.
TEST_F(EditorControllerBundlesTest, TheDeferredCheckRegistersOnlyWhileOnScreen)
{
    controller->editorDidAppear(true);
    second->editorDidAppear(false);
    state->homeActions.reset();
    drain();
    EXPECT_EQ(holder(), second->homeActionsToken());

    controller->activeStateChanged(true);
    second->editorDidDisappear();
    second->editorDidAppear(false);
    second->editorDidDisappear();
    state->mixdownActions.reset();
    drain();
    EXPECT_FALSE(state->mixdownActions);
    EXPECT_EQ(state->editorCommands->token, controller->homeActionsToken());
}

// The closures act on the live editor; snapshot and history only raise
// their flags. A destroyed editor's bundles are gone.
TEST_F(EditorControllerBundlesTest, TheBundlesReachTheEditor)
{
    controller->editorDidAppear(true);
    const EditorCommands commands = *state->editorCommands;
    commands.snapshot();
    commands.snapshot();
    commands.history();
    EXPECT_TRUE(controller->showSnapshotPrompt());
    EXPECT_TRUE(controller->showHistory());

    const QUrl url = songFile(QStringLiteral("Recent"));
    commands.openRecent(url);
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Recent"));
    state->homeActions->open(songFile(QStringLiteral("Home")));
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Home"));
    state->homeActions->newProject();
    EXPECT_TRUE(state->pianoRollVM().document().madeAsNewProject);
    commands.open();
    state->homeActions->importScore();
    ASSERT_EQ(prompts.openPanels.size(), 2);
    EXPECT_EQ(prompts.openPanels[0].message, QStringLiteral("曲か楽譜のファイルを選択"));

    auto job = std::make_shared<AIMixdownJob>(MixdownKind::fromFile);
    state->mixdownActions->runForAI(job);
    EXPECT_TRUE(job->refusal);

    controller.reset();
    EXPECT_TRUE(noBundles());
    commands.save(); // a kept copy reaches nobody
}

// Files handed over by the desktop open one per turn, in their order, each
// once the one before has been read in; the first asks about the unsaved
// song, the later ones find it clean.
TEST_F(EditorControllerBundlesTest, PendingFilesOpenOnePerTurnInOrder)
{
    openSong(songOf(QStringLiteral("Dirty"), {}));
    state->pianoRollVM().setIsDirty(true);
    prompts.threeWayAnswers = {UserPrompts::ThreeWayAnswer::second};
    const QUrl a = songFile(QStringLiteral("A")), b = songFile(QStringLiteral("B")),
               c = songFile(QStringLiteral("C"));
    state->handleOpenURL(a); // waits: no editor on screen

    controller->editorDidAppear(true);
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("A"));
    state->handleOpenURL(b);
    state->handleOpenURL(c);
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("A")) << "the next turn";
    drain(1);
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("B"));
    drain();
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("C"));
    EXPECT_TRUE(state->pendingOpenURLs().isEmpty());
    EXPECT_EQ(prompts.warnings.size(), 1);
    QStringList recent;
    for (const RecentFile &file : state->recentFiles())
        recent.append(file.title);
    EXPECT_EQ(recent, (QStringList{"C", "B", "A"}));
}

// A drop opens its first file one turn later; a drop that is not a local file
// opens nothing; an empty one is not accepted.
TEST_F(EditorControllerBundlesTest, ADropOpensOnlyItsFirstFile)
{
    const QList<QUrl> three{songFile(QStringLiteral("One")), songFile(QStringLiteral("Two")),
                            songFile(QStringLiteral("Three"))};
    EXPECT_TRUE(controller->handleFileDrop(three));
    EXPECT_NE(state->pianoRollVM().document().title, QStringLiteral("One"));
    drain();
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("One"))
        << controller->importErrorMsg().toStdString();
    EXPECT_EQ(state->recentFiles().size(), 1);

    EXPECT_TRUE(controller->handleFileDrop({QUrl(QStringLiteral("https://example.com/a.rkproj"))}));
    drain();
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("One"));
    EXPECT_FALSE(controller->handleFileDrop({}));
}

TEST_F(EditorControllerBundlesTest, ControlsReachTheirWindowsAndState)
{
    QStringList calls;
    controller->toggleMixerPanel = [&] { calls << "mixer"; };
    controller->showSettingsWindow = [&] { calls << "settings"; };
    controller->showSynthesisLogWindow = [&] { calls << "log"; };
    controller->toggleMixer();
    controller->showSettings();
    controller->showSynthesisLog();
    EXPECT_EQ(calls, (QStringList{"mixer", "settings", "log"}));

    state->setShowHome(false);
    controller->goHome();
    EXPECT_TRUE(state->showHome());

    // Dismissing the stale banner makes the notes as they are the reference.
    PianoRollViewModel &vm = state->pianoRollVM();
    openSong(songOf(QStringLiteral("Song"), {sungTrack(QStringLiteral("Lead"), {})}));
    vm.storeSynthesisSnapshot();
    MusicDocument edited = vm.document();
    edited.tracks[0].notes[0].pitch = 50;
    vm.setDocument(edited);
    EXPECT_FALSE(vm.notesChangedSinceSynthesis().isEmpty());
    controller->dismissF0StaleBanner();
    EXPECT_TRUE(vm.notesChangedSinceSynthesis().isEmpty());
}

} // namespace
} // namespace orvel::testing
