// The three bundles through which the menus, the home panel and the AI
// channel reach this editor, which editor holds them (the key window's,
// else whichever came on screen while one was missing, and when their
// holder leaves, the editor on screen the user worked in last), files
// waiting to be opened, dropped files, and the controls of the toolbar and
// banners.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "editor/piano_roll_view_model.h"

#include <QPointer>

namespace orvel {

void EditorController::editorDidAppear(bool isKey)
{
    setIsOnScreen(true);
    setIsKeyWindow(isKey);
    m_state.editorCameOnScreen(m_token, isKey, [this] { registerCommandBundles(); });
    openNextPendingFile();
    if (!m_state.editorCommands || !m_state.homeActions || !m_state.mixdownActions || isKey) {
        registerCommandBundles();
        return;
    }
    // Another editor holds all three: take them only if one goes missing
    // before the next turn.
    runLater([this] { registerBundlesIfStillMissing(); });
}

void EditorController::registerBundlesIfStillMissing()
{
    if (m_isOnScreen &&
        (!m_state.editorCommands || !m_state.homeActions || !m_state.mixdownActions))
        registerCommandBundles();
}

void EditorController::activeStateChanged(bool isKey)
{
    setIsKeyWindow(isKey);
    m_state.editorKeyChanged(m_token, isKey);
    // Commands go to the window the user works in; leaving key withdraws nothing.
    if (isKey)
        registerCommandBundles();
}

void EditorController::editorDidDisappear()
{
    setIsOnScreen(false);
    m_state.editorLeftScreen(m_token);
}

void EditorController::registerCommandBundles()
{
    // The closures reach the live editor, never a copy; once it is gone they
    // do nothing.
    const QPointer<EditorController> self(this);
    auto act = [self](void (EditorController::*operation)()) {
        return [self, operation] {
            if (self)
                (self.data()->*operation)();
        };
    };
    auto openURL = [self](const QUrl &url) {
        if (self)
            self->open(url);
    };

    HomeActions home;
    home.token = m_token;
    home.newProject = act(&EditorController::newProject);
    home.importScore = act(&EditorController::showImportPanel);
    home.open = openURL;
    home.openAndReport = [self](const QUrl &url, SongOpenDone done) {
        if (self)
            self->open(url, std::move(done));
        else if (done)
            done(SongOpenOutcome::notOpened());
    };

    EditorCommands commands;
    commands.token = m_token;
    commands.newProject = act(&EditorController::newProject);
    commands.open = act(&EditorController::showOpenPanel);
    commands.openRecent = openURL;
    commands.save = act(&EditorController::save);
    commands.singEdits = act(&EditorController::startRevocode);
    commands.snapshot = [self] {
        if (self)
            self->setShowSnapshotPrompt(true);
    };
    commands.history = [self] {
        if (self)
            self->setShowHistory(true);
    };
    commands.exportMusicXML = act(&EditorController::exportMusicXML);
    commands.exportMIDI = act(&EditorController::exportMIDI);

    MixdownActions mixdown;
    mixdown.token = m_token;
    mixdown.runForAI = [self](const std::shared_ptr<AIMixdownJob> &job) {
        if (self)
            self->runMixdownForAI(job);
    };
    mixdown.run = [self](MixdownKind kind) {
        if (self)
            self->startSynthesis(kind);
    };

    m_state.registerEditorBundles(std::move(commands), std::move(home), std::move(mixdown));
}

// --- Files waiting and dropped files ----------------------------------------------------

void EditorController::openNextPendingFile()
{
    QList<QUrl> pending = m_state.pendingOpenURLs();
    if (pending.isEmpty() || m_state.songRead())
        return;
    const QUrl next = pending.takeFirst();
    // Gone from the list before it is opened: a refused file is not retried.
    m_state.setPendingOpenURLs(std::move(pending));
    open(next);
}

bool EditorController::handleFileDrop(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    const QUrl first = urls.first();
    if (first.isLocalFile())
        runLater([this, first] { open(first); });
    return true;
}

// --- Controls ---------------------------------------------------------------------------

void EditorController::goHome()
{
    m_state.setShowHome(true);
}

void EditorController::toggleMixer()
{
    if (toggleMixerPanel)
        toggleMixerPanel();
}

void EditorController::showSettings()
{
    if (showSettingsWindow)
        showSettingsWindow();
}

void EditorController::showSynthesisLog()
{
    if (showSynthesisLogWindow)
        showSynthesisLogWindow();
}

void EditorController::dismissF0StaleBanner()
{
    m_state.pianoRollVM().storeSynthesisSnapshot();
}

} // namespace orvel
