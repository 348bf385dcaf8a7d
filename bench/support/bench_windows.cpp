/*
 * Keeps one set of application windows alive for the whole process and hands it out with a song of
 * the requested size open. The first request builds a state on a temporary folder, a meter that
 * watches the event loop, the shell and the main window; the first song then brings up the piano
 * roll, issues and mixer panels. Each stage ends by letting the meter run the loop until idle, so
 * the next one, or a measurement, starts with no work left over. Teardown runs in the opposite
 * direction, with the state going last.
 */
#include "support/bench_windows.h"

#include "app/app_state.h"
#include "app/autosave/auto_save_manager.h"
#include "app/autosave/auto_save_settings.h"
#include "app/main_window_state.h"
#include "app/picture_decode_pool.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/main_window/main_window_column.h"
#include "app/ui/mixer/mixer_panel_controller.h"
#include "app/ui/piano_roll_window/main_roll_pane.h"
#include "app/ui/piano_roll_window/piano_roll_editor_panel.h"
#include "app/ui/piano_roll_window/piano_roll_panel.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "app/ui/shell/app_shell.h"
#include "audio/audio_engine.h"
#include "audio/midi_preview_player.h"
#include "audio/null_audio_output.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "model/song_file.h"
#include "support/bench_songs.h"
#include "editor/live_check/issue_list_model.h"
#include "validation/ui/issues_window_controller.h"
#include "validation/ui/issues_window_view.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace orvel::bench {
namespace {

// Made on first use and never freed at exit: the widgets must not outlive
// the application object, which goes before static objects do.
BenchWindows *&current()
{
    static BenchWindows *windows = nullptr;
    return windows;
}

// The folders and files made here must exist before the state is constructed, so build() calls
// this while creating the AppState. Everything lives under `dir`, which has to outlast the state.
AppStateEnvironment benchEnvironment(const QTemporaryDir &dir)
{
    AppStateEnvironment env;
    env.supportFolder = dir.filePath(QStringLiteral("support"));
    QDir().mkpath(env.supportFolder);
    AutoSaveSettings autosave;
    autosave.interval = AutoSaveSettings::Interval::off;
    QFile settings(QDir(env.supportFolder).filePath(QLatin1String(AutoSaveManager::kSettingsFileName)));
    if (settings.open(QIODevice::WriteOnly))
        settings.write(autosave.toJson());
    settings.close();

    env.defaults = std::make_shared<QSettings>(dir.filePath(QStringLiteral("Orvel.conf")), QSettings::IniFormat);
    env.defaults->setValue(QLatin1String(MainWindowState::kHasSeenIntroKey), true);
    env.defaults->setValue(QLatin1String(MainWindowState::kHasSeenTutorialKey), true);
    env.defaults->setValue(QStringLiteral("orvel.update.lastCheck"), double(QDateTime::currentSecsSinceEpoch()));
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    // Nothing reaches the real trash: the caller is told that the move did not happen.
    env.moveToTrash = [](const QString &) { return false; };
    // With the application object as context, the work runs on its thread and is dropped if that
    // object goes first.
    env.schedule = [](int milliseconds, std::function<void()> work) {
        QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(work));
    };
    // The device factory yields a null pointer, so the silent output passed after it is the only
    // output supplied.
    env.audioEngine = std::make_shared<AudioEngine>([] { return std::unique_ptr<AudioOutput>(); },
                                                    std::make_unique<NullAudioOutput>(),
                                                    &NullAudioOutput::steadySeconds);
    env.observeTermination = false;
    env.fillMissingDevices();
    env.fillMissingReads();
    return env;
}

} // namespace

BenchWindows *BenchWindows::over(int notes)
{
    // A reference to the static slot, so assigning or clearing `windows` below changes what later
    // calls see.
    BenchWindows *&windows = current();
    if (!windows) {
        windows = new BenchWindows;
        // Before the application object takes its widgets down at the end.
        static const bool closedAtExit = (qAddPostRoutine(&BenchWindows::closeAll), true);
        Q_UNUSED(closedAtExit);
        if (!windows->build()) {
            std::fprintf(stderr, "bench windows: the windows could not be made\n");
            // The slot is emptied before the destructor runs, so a later call builds from scratch
            // instead of finding a half-made set.
            delete std::exchange(windows, nullptr);
            return nullptr;
        }
    }
    // Asking for the size already open returns the windows as they are, with any edits made since;
    // startLine() resets the view and selection, not the notes.
    if (windows->m_notes != notes && !windows->open(notes)) {
        std::fprintf(stderr, "bench windows: the song of %d notes did not open\n", notes);
        return nullptr;
    }
    return windows;
}

void BenchWindows::closeAll()
{
    // Calling this twice, or when nothing was built, is harmless: the slot is null by then and
    // deleting null does nothing.
    delete std::exchange(current(), nullptr);
}

void closeSharedPanels()
{
    if (QWidget *panel = PianoRollWindowController::shared().panel())
        panel->close();
    if (QWidget *mixer = MixerPanelController::shared().panel())
        mixer->close();
    delete IssuesWindowController::shared().window();
    // Carries out deletions queued with deleteLater now, since the event loop may not run again
    // before the state is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BenchWindows::BenchWindows() = default;

BenchWindows::~BenchWindows()
{
    // Panels first: they hold the state. The main window goes without its
    // quit questions, which nobody would answer.
    closeSharedPanels();
    // The main window is held by a plain pointer and deleted by hand, before the shell that opened
    // it. After a failed build it may still be null, which is fine here.
    delete m_main;
    m_shell.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The meter's callback holds a raw pointer to the state, so the meter has to go first.
    m_meter.reset();
    m_state.reset();
}

PianoRollViewModel &BenchWindows::model() const
{
    return m_state->pianoRollVM();
}

bool BenchWindows::build()
{
    if (!m_dir.isValid())
        return false;
    m_state = std::make_unique<AppState>(benchEnvironment(m_dir));
    // The work the windows wait for elsewhere: a song read in on its own
    // threads, the score check of a long song, and pictures decoding on
    // their own threads (Qt's global pool the meter looks at itself).
    m_meter = std::make_unique<MainThreadMeter>([state = m_state.get()] {
        return state->songRead().has_value() || state->pianoRollVM().backgroundCheckOutstanding() ||
               PictureDecodePool::shared().activeThreadCount() > 0;
    });
    m_shell = std::make_unique<AppShell>(m_state.get());
    m_main = m_shell->openMainWindow();
    m_main->resize(kMainWidth, kMainHeight);
    return m_meter->settle();
}

bool BenchWindows::open(int notes)
{
    // Indexing the map adds an empty path for a size not seen before, so empty means the file is
    // still to be written. A size of 5000 gives song-5000.rkproj, and later switches back to it
    // reuse that file.
    QString &path = m_songFiles[notes];
    if (path.isEmpty()) {
        path = m_dir.filePath(QStringLiteral("song-%1.rkproj").arg(notes));
        if (SongFile::writeToPath(plainSong(notes, kTracks), path))
            return false;
    }
    // Another song of the set replaces this one without the question a
    // user's unsaved edits would raise.
    model().setIsDirty(false);
    // The URL is captured by value, so the command does not depend on this function's locals.
    m_state->performEditorCommand(false, [url = QUrl::fromLocalFile(path)](const EditorCommands &editor) {
        editor.openRecent(url);
    });
    // The command returns no result here, so success is judged afterwards: the loop must go idle
    // and the document must hold exactly the requested number of notes.
    if (!m_meter->settle() || model().document().noteCount() != notes)
        return false;
    m_notes = notes;
    // For later songs the panels already exist. Only the view origin is taken anew; the zoom
    // recorded with the first song stays the default for all of them.
    if (rollPanel()) {
        m_viewOrigin = canvasHost()->origin();
        return true;
    }
    // The first song opens the other windows, as a user would from the
    // menus and the toolbar.
    m_state->setShowHome(false);
    m_state->setShowNoteInspector(true);
    m_shell->menuCommands().pianoRoll();
    IssuesWindowController::shared().show(model());
    MixerPanelController::shared().show(*m_state);
    // From here the mixer's meters tick, and from the first note the
    // preview player has sounded on, its own meter poll too: one short
    // note, as a first click on the roll gives, before the steady timers
    // are learnt.
    m_state->midiPlayer().previewNote(60, 80, 0.05);
    // Learning comes after the panels are shown and the preview has sounded, because a timer that
    // starts later would count as work and could keep settle() from ever seeing a quiet loop.
    if (!m_meter->learnSteadyTimers() || !rollPanel() || !issuesWindow() || !mixerPanel())
        return false;
    rollPanel()->resize(kRollWidth, kRollHeight);
    if (!m_meter->settle())
        return false;
    // Read only after the resize has settled, so that startLine() restores values belonging to the
    // final window size.
    m_pixelsPerBeat = model().pixelsPerBeat();
    m_noteHeight = model().noteHeight();
    m_viewOrigin = canvasHost()->origin();
    return true;
}

PianoRollView *BenchWindows::trackView() const
{
    return m_main ? m_main->findChild<PianoRollView *>() : nullptr;
}

PianoRollPanel *BenchWindows::rollPanel() const
{
    return PianoRollWindowController::shared().panel();
}

// This and the two lookups below pass null along, so canvas() is null rather than a crash while
// the roll panel is not there.
PianoRollEditorPanel *BenchWindows::editorPanel() const
{
    PianoRollPanel *panel = rollPanel();
    return panel ? panel->editorPanel() : nullptr;
}

PianoRollCanvasHost *BenchWindows::canvasHost() const
{
    PianoRollEditorPanel *editor = editorPanel();
    return editor ? editor->rollPane()->canvasHost() : nullptr;
}

PianoRollCanvasView *BenchWindows::canvas() const
{
    PianoRollCanvasHost *host = canvasHost();
    return host ? host->canvas() : nullptr;
}

QWidget *BenchWindows::issuesWindow() const
{
    return IssuesWindowController::shared().window();
}

IssuesWindowView *BenchWindows::issuesView() const
{
    return IssuesWindowController::shared().view();
}

QWidget *BenchWindows::mixerPanel() const
{
    return MixerPanelController::shared().panel();
}

MixerView *BenchWindows::mixer() const
{
    return MixerPanelController::shared().view();
}

// Matching counts alone would not do: a stale list may happen to have as many rows as the new one.
// The model must also report its issues as current; a missing view gives false.
bool BenchWindows::issuesListed() const
{
    const IssuesWindowView *view = issuesView();
    return view && model().liveIssuesAreCurrent() && view->issueModel().rowCount() == model().liveIssues().size();
}

QString BenchWindows::songPath() const
{
    return m_state->projectFilePath().value_or(QString());
}

// Needs a song opened successfully first, since the zoom and origin it restores are recorded by
// open().
bool BenchWindows::startLine(int track)
{
    PianoRollViewModel &vm = model();
    if (m_state->midiPlayer().isPlaying())
        m_state->midiPlayer().stop();
    vm.selectTrack(qsizetype(track));
    vm.setSelectedNoteIDs({});
    vm.setPlayheadTick(0);
    vm.setPixelsPerBeat(m_pixelsPerBeat);
    vm.setNoteHeight(m_noteHeight);
    if (!m_meter->settle())
        return false;
    // Compared only after the zoom change has settled, as work still pending could move the view
    // again. When the origin already matches, the scroll and its extra settle are skipped.
    if (canvasHost()->origin() != m_viewOrigin) {
        canvasHost()->scrollTo(m_viewOrigin);
        if (!m_meter->settle())
            return false;
    }
    PianoRollPanel *panel = rollPanel();
    panel->activateWindow();
    // activateWindow() only asks the window system, which may answer late or not at all; this sets
    // Qt's own active window directly, so the canvas can take the focus.
    QApplication::setActiveWindow(panel);
    canvas()->setFocus();
    // Lets the activation and focus events run out here, so they are not charged to the first
    // interaction measured.
    return m_meter->settle();
}

} // namespace orvel::bench
