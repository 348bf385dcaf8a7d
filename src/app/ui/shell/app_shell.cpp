/*
 * Joins the application's windows into one whole: the constructor installs the hooks between the
 * issues, cleanup and piano-roll windows, and openMainWindow builds main windows from a shared
 * state, parts, web services and menu commands. What the setters receive is read when a window or
 * its commands are built, so it has to be set first and does not reach windows already open. File
 * paths gather in one pending list, which goes to the open windows at once and to a later window
 * when it is made. Without a state the windows get only the commands that need none.
 */
#include "app/ui/shell/app_shell.h"

#include "app/app_notification_hub.h"
#include "app/app_state.h"
#include "app/main_window_state.h"
#include "app/web_services/null_web_services.h"
#include "app/ui/about/about_view.h"
#include "app/ui/tutorial/coach_mark_overlay.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/shell/floating_panel_level_keeper.h"
#include "app/ui/home/home_window_controller.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/mixer/mixer_panel_controller.h"
#include "app/ui/settings/parameters_window_controller.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "app/ui/settings/settings_window_controller.h"
#include "app/ui/shell/song_read_edit_lock.h"
#include "app/ui/synthesis_log/synthesis_log_window_controller.h"
#include "app/web_services/web_links.h"
#include "audio/character_preview_player.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/dialog_user_prompts.h"
#include "editor/ui/toolbar/bulk_lyric_input_view.h"
#include "editor/ui/cleanup/cleanup_help_sheet.h"
#include "editor/ui/cleanup/cleanup_window_controller.h"
#include "validation/ui/issues_window_controller.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSettings>
#include <QUrl>

namespace orvel {

namespace {

// The application's floating-panel keeper behind the controller's narrow
// keeping interface.
class LevelKeeping : public PianoRollPanelKeeping {
  public:
    // The callback is kept rather than its answer, so each update asks afresh whether the panel
    // counts as hidden.
    LevelKeeping(QWidget *panel, std::function<bool()> isHidden)
        : m_keeper(panel, std::move(isHidden), FloatingPanelLevelKeeper::Role::PianoRoll)
    {
    }
    void update() override { m_keeper.update(); }
    void invalidate() override { m_keeper.invalidate(); }

  private:
    FloatingPanelLevelKeeper m_keeper;
};

} // namespace

// The state may be null, and the editor hooks are installed either way. The null services are made
// here because a main window takes its web services by reference and needs something to refer to
// before setWebServices is called.
AppShell::AppShell(AppState *state, QObject *parent)
    : QObject(parent), m_state(state), m_nullServices(std::make_unique<NullWebServices>())
{
    // The voice previews join the application's one output.
    if (m_state) {
        CharacterPreviewPlayer::setSharedEngine(m_state->environment().audioEngine);
        new SongReadEditLock(*m_state, this);
    }
    // From the start, so that Qt's own tooltips (menu items) also go with
    // the menu or dialog that raised them.
    StudioTooltipController::shared();
    connectEditorWindows();
}

// The hooks sit on shared controllers and capture nothing of this shell, so they do not depend on
// its lifetime. A second shell would simply set them again.
void AppShell::connectEditorWindows()
{
    // The list windows bring notes into view through the piano-roll panel;
    // the panel opens the list windows and the sheets built beside it.
    auto reveal = [](std::optional<QUuid> noteID, std::optional<int64_t> tick,
                     PianoRollViewModel &model) {
        PianoRollWindowController::shared().reveal(noteID, tick, model);
    };
    IssuesWindowController::shared().setReveal(reveal);
    // A cleanup entry comes with both a note and a tick, while the shared reveal takes either as
    // optional. This adapter bridges the two signatures.
    CleanupWindowController::shared().setReveal(
        [reveal](const QUuid &noteID, int64_t tick, PianoRollViewModel &model) {
            reveal(noteID, tick, model);
        });

    PianoRollWindowController &roll = PianoRollWindowController::shared();
    // Ownership of the keeper goes to the caller. Destroying it takes the panel out of the list of
    // managed panels, so it should live as long as the panel is to be kept in place.
    roll.hooks.makeKeeper = [](QWidget *panel, std::function<bool()> isHidden)
        -> std::unique_ptr<PianoRollPanelKeeping> {
        return std::make_unique<LevelKeeping>(panel, std::move(isHidden));
    };
    EditorPanelHooks &panel = roll.hooks.panel;
    panel.openIssues = [](PianoRollViewModel &model) {
        IssuesWindowController::shared().show(model);
    };
    panel.openCleanup = [](PianoRollViewModel &model) {
        CleanupWindowController::shared().show(model);
    };
    panel.makeBulkLyricSheet = [](QWidget *parent, PianoRollViewModel &model) -> QDialog * {
        return new BulkLyricInputView(model, std::nullopt, parent);
    };
    panel.makeCleanupHelpSheet = [](QWidget *parent) -> QDialog * {
        return new CleanupHelpSheet({}, parent);
    };
}

// The header only forward-declares WebServices, and deleting through the unique_ptr needs the full
// type, so the destructor is defined here, where the includes supply it.
AppShell::~AppShell() = default;

// Replaces the whole set. Members left empty stay empty here; openMainWindow fills them with its
// defaults.
void AppShell::setMainWindowParts(MainWindowParts parts)
{
    m_parts = std::move(parts);
}

// The services are not owned and are passed on by reference, so they must outlive the windows that
// use them. Null puts later windows back on the null services.
void AppShell::setWebServices(WebServices *services)
{
    m_services = services;
}

// Builds a new set on each call. The two openers are copied in as they are now, and newWindow
// captures this shell, which therefore has to outlive any window holding the commands.
MenuCommands AppShell::menuCommands()
{
    MenuCommands c;
    c.about = [open = m_openTerms] { showAboutWindow(open); };
    c.showTermsSummary = m_openTerms;
    c.userGuide = m_openUserGuide;
    c.quit = [state = m_state] {
        // The last snapshot comes first, while a failure can still be put
        // to the user.
        if (state) {
            DialogUserPrompts prompts(QApplication::activeWindow());
            // Nothing has been closed yet at this point, so a false answer abandons the quit with
            // every window still in place.
            if (!state->prepareQuit(prompts))
                return;
        }
        QApplication::closeAllWindows();
        QApplication::quit();
    };
    c.newWindow = [this] { openMainWindow(); };
    c.openNeutrinoSite = [] { QDesktopServices::openUrl(neutrinoSiteURL()); };
    c.openNeutrinoFAQ = [] {
        // The address is optional; without one the command does nothing.
        if (const auto url = neutrinoFAQURL())
            QDesktopServices::openUrl(*url);
    };
    if (m_state)
        addStateCommands(c);
    return c;
}

void AppShell::quitWithoutAsking()
{
    if (m_state)
        m_state->writeQuitSnapshot();
    QApplication::closeAllWindows();
    // A window that refuses to close can stop quit(), so the event loops are ended with exit()
    // instead, whatever the windows answered.
    QCoreApplication::exit(0);
}

// Needs a non-null m_state. The commands capture the bare state pointer and not the shell, so the
// state must outlive every menu that holds them.
void AppShell::addStateCommands(MenuCommands &c)
{
    AppState *state = m_state;
    // The list is read each time the command is called, so a menu sees the files as they are then.
    c.recentFiles = [state] {
        QStringList paths;
        for (const RecentFile &file : state->recentFiles())
            paths.append(file.path);
        return paths;
    };
    // The File menu's song commands are the editor's: they go through its
    // bundle, and the home panel closes first for those that show the song.
    auto editorCommand = [state](bool closingHome,
                                 std::function<void(const EditorCommands &)> action) {
        return [state, closingHome, action] { state->performEditorCommand(closingHome, action); };
    };
    c.newSong = editorCommand(false, [](const EditorCommands &e) { e.newProject(); });
    c.open = editorCommand(false, [](const EditorCommands &e) { e.open(); });
    c.save = editorCommand(true, [](const EditorCommands &e) { e.save(); });
    c.snapshot = editorCommand(true, [](const EditorCommands &e) { e.snapshot(); });
    c.history = editorCommand(true, [](const EditorCommands &e) { e.history(); });
    c.exportMusicXML = editorCommand(true, [](const EditorCommands &e) { e.exportMusicXML(); });
    c.exportMIDI = editorCommand(true, [](const EditorCommands &e) { e.exportMIDI(); });
    c.openRecent = [state](const QString &path) {
        // This command takes a path, so it cannot use the wrapper above. The URL is captured by
        // value and no longer depends on the caller's string.
        state->performEditorCommand(false, [url = QUrl::fromLocalFile(path)](
                                               const EditorCommands &e) { e.openRecent(url); });
    };
    c.clearRecentFiles = [state] {
        // Emptied first, so that the save which follows works on the empty list.
        state->setRecentFiles({});
        state->saveRecentFiles();
    };
    // The song under the home panel is not what the user is looking at,
    // nor is a song being replaced by the one read in.
    c.undoSong = [state] {
        if (!state->showHome() && !state->songRead())
            state->pianoRollVM().undo();
    };
    c.redoSong = [state] {
        if (!state->showHome() && !state->songRead())
            state->pianoRollVM().redo();
    };
    c.isReadingSong = [state] { return state->songRead().has_value(); };
    c.mixdownUnavailableReason = [state](MixdownKind choice) {
        return state->mixdownUnavailableReason(choice);
    };
    c.runMixdown = [state](MixdownKind choice) { state->runMixdown(choice); };
    c.isSynthesizing = [state] { return state->isSynthesizing(); };
    c.cancelSynthesis = [state] {
        // The callback may be empty, and then there is nothing to cancel.
        if (const auto &cancel = state->cancelSynthesis())
            cancel();
    };
    c.autoPlayAfterSynthesis = [state] { return state->autoPlayAfterSynthesis(); };
    c.setAutoPlayAfterSynthesis = [state](bool on) { state->setAutoPlayAfterSynthesis(on); };
    c.showSynthesisLog = [state] { SynthesisLogWindowController::shared().show(*state); };
    c.backToHome = [state] { HomeWindowController::backToHome(*state); };
    c.pianoRoll = [state] {
        state->performEditorAction(true,
                                   [state] { PianoRollWindowController::shared().show(*state); });
    };
    c.mixer = [state] { MixerPanelController::shared().toggle(*state); };
    c.rescanVoices = [state] { state->loadCharacters(); };
    c.settings = [state] { SettingsWindowController::shared().show(*state); };
    // Choosing the folder opens the same settings window. This copies the command, so it has to
    // come after settings has been assigned.
    c.chooseNeutrinoFolder = c.settings;
    c.parameters = [state] { ParametersWindowController::shared().show(*state); };
    c.tutorial = [state] {
        // The flag is reset before the signal goes out, so a slot that runs at once and reads it
        // finds the tutorial unseen.
        state->environment().defaults->setValue(
            QLatin1String(MainWindowState::kHasSeenTutorialKey), false);
        Q_EMIT AppNotificationHub::shared().showTutorial();
    };
    if (m_services) {
        c.feedback = [] { Q_EMIT AppNotificationHub::shared().showFeedback(); };
        c.checkUpdate = [] { Q_EMIT AppNotificationHub::shared().checkUpdate(); };
    }
}

// Gaps in the configured parts are filled with the standard editor, panel following and overlay,
// then the window is built, recorded and shown. The services and the default openMainWindow part
// refer back to this shell, so it must outlive the windows.
MainWindow *AppShell::openMainWindow()
{
    MainWindow *window = nullptr;
    if (m_state) {
        // The defaults go into a copy, so m_parts keeps only what was set from outside.
        MainWindowParts parts = m_parts;
        if (!parts.editor) {
            // The view is made without a parent, so the caller of the factory has to take it over.
            // Its callbacks hold the state by reference, which must therefore outlive the view.
            parts.editor = [](AppState &state) -> QWidget * {
                auto *view = new EditorView(state);
                view->setPaneContentFactory(
                    [&state](QWidget *parent) { return new PianoRollView(state, parent); });
                EditorController &controller = view->controller();
                controller.presentSynthesisStop =
                    IssuesWindowController::shared().stopPresenter(state.pianoRollVM());
                controller.toggleMixerPanel = [&state] { MixerPanelController::shared().toggle(state); };
                controller.showSettingsWindow = [&state] {
                    SettingsWindowController::shared().show(state);
                };
                return view;
            };
        }
        if (!parts.followHome) {
            // All three calls go to shared controllers, so the panels follow the home panel's
            // state and not a particular main window.
            parts.followHome = [](AppState &state, bool showHome) {
                PianoRollWindowController::shared().updateVisibility(state);
                MixerPanelController::shared().followHomeVisibility(state);
                HomeWindowController::shared().followShowHome(state, showHome);
            };
        }
        if (!parts.openMainWindow)
            parts.openMainWindow = [this] { openMainWindow(); };
        if (!parts.tutorialOverlay) {
            parts.tutorialOverlay = [](QWidget *parent, std::function<void()> onClose) -> QWidget * {
                return new CoachMarkOverlay(parent, std::move(onClose));
            };
        }
        window = new MainWindow(*m_state, m_services ? *m_services : *m_nullServices,
                                menuCommands(), parts);
    } else {
        window = new MainWindow(menuCommands());
    }
    // A closed window deletes itself, so the returned pointer is good only until then. This is why
    // m_windows holds QPointers, which turn null by themselves.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Handed over before show(), so the window already knows its waiting files when it first
    // appears.
    window->setPendingFiles(m_pending);
    m_windows.append(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Skips the entries whose windows are gone and keeps the order of opening, so the last element is
// the window opened most recently.
QList<MainWindow *> AppShell::mainWindows() const
{
    QList<MainWindow *> open;
    for (const QPointer<MainWindow> &w : m_windows) {
        if (w)
            open.append(w);
    }
    return open;
}

// A path joins the pending list once but goes to the state every time. With a.xml pending, a call
// with a.xml and b.xml leaves two entries, yet both files are passed to handleOpenURL. With no
// window open, the list waits for the next openMainWindow.
void AppShell::handleOpenFiles(const QStringList &absolutePaths)
{
    for (const QString &path : absolutePaths) {
        if (!m_pending.contains(path))
            m_pending.append(path);
        if (m_state)
            m_state->handleOpenURL(QUrl::fromLocalFile(path));
    }
    const QList<MainWindow *> open = mainWindows();
    for (MainWindow *w : open)
        w->setPendingFiles(m_pending);
    if (!open.isEmpty()) {
        // The desktop delivers to the window already open; no second window.
        MainWindow *front = open.last();
        // showNormal also brings the window out of the minimised state, which raise() alone would
        // not do.
        front->showNormal();
        front->raise();
        front->activateWindow();
    }
}

} // namespace orvel
