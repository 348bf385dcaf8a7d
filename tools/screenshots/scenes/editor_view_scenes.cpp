// The editor view with a real song: the toolbar with the re-synthesis
// button, the recovery and stale pitch-curve banners, the drop zone, the
// mixdown menu, the snapshot prompt, the history sheet with its settings
// popover and its restore and Trash questions, and the bulk lyric sheet;
// and the history sheet of a song that has none yet.
#include "app/app_state.h"
#include "app/autosave/auto_save_manager.h"
#include "app/editor_controller/editor_controller.h"
#include "app/ui/autosave/auto_save_history_view.h"
#include "app/ui/main_window/editor_toolbar.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/main_window/f0_stale_banner_row.h"
#include "app/ui/main_window/snapshot_prompt.h"
#include "base/ui/studio_button.h"
#include "base/ui/popover_frame.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/bulk_lyric_input_view.h"
#include "editor/ui/dialog_user_prompts.h"
#include "model/song_file.h"
#include "returning_user_environment.h"
#include "screenshot_scene.h"
#include "stand_in_singer.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

using namespace orvel;
using screenshots::Shot;
using screenshots::StandInSinger;

// Builds one editor window around a prepared AppState and photographs it, with its menus and
// sheets, in two scenes. The first scene fills the state in a fixed order: song, sung take, edited
// curve, moved notes, then snapshots. Only after that does it create EditorHost, so the view opens
// with its banners' causes in place. Inside eachLook every panel is opened, captured and closed
// again, so one look leaves nothing open for the next. EditorHost must be declared after the
// AppState, because its view works on that state and has to go first.
struct EditorHost {
    explicit EditorHost(AppState &state)
    {
        window.setWindowTitle(QStringLiteral("Orvel"));
        window.resize(1280, 760);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        view = new EditorView(state, &window);
        column->addWidget(view);
        // Every alert a scene might raise is answered at once.
        view->prompts().runBox = [](QMessageBox &) { return 0; };
    }
    QWidget window;
    EditorView *view = nullptr;
};

} // namespace

ORVEL_SCREENSHOT_SCENE(editor_view)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/star_song.musicxml"));
    // The track test guards the copy of tracks[0] below.
    if (!song || song->tracks.isEmpty())
        return shot.skip(QStringLiteral("the fixture song did not import"));
    // A second track so the song is a small arrangement.
    MusicTrack harmony = song->tracks[0];
    // The copy brings the melody's ids along, so the track and each of its notes get fresh ones;
    // otherwise two tracks would share them.
    harmony.id = QUuid::createUuid();
    harmony.name = QStringLiteral("Harmony");
    for (NoteEvent &note : harmony.notes) {
        note.id = QUuid::createUuid();
        // Four semitones down: a melody note at 64 gets a harmony note at 60.
        note.pitch -= 4;
    }
    song->tracks.append(harmony);

    const AppStateEnvironment env = screenshots::scratchEnvironment(shot, QStringLiteral("editor-view"));
    AppState state(env);
    PianoRollViewModel &vm = state.pianoRollVM();
    vm.setDocument(*song);
    vm.resetUndoHistory();
    state.setShowHome(false);
    // Only a path is set here; this scene writes no project file to it.
    state.setProjectFilePath(shot.scratchPath(QStringLiteral("ほしのうた.rkproj")));

    // The take sung by the stand-in, one stretch of its curve edited, then
    // two notes moved.
    song->tracks[0].characterName = QStringLiteral("TestVoiceA");
    // The voice name went into the local song after the first setDocument, so the song is handed
    // over again before it is sung.
    vm.setDocument(*song);
    vm.setCurrentTrackIndex(0);
    // Without a take the scene ends here and no picture is made. The steps below dereference the
    // edited pitch curve, so they must come after the singing.
    if (!StandInSinger::singIntoModel(shot, vm, shot.scratchPath(QStringLiteral("editor-view-take"))))
        return true;
    PitchCurve edited = *vm.editedPitchCurve();
    // Covers frames 200 to 399, or fewer when the curve is shorter; with 150 frames the loop does
    // not run. Frames at 0 stay untouched, and the others rise by 3 percent, about half a
    // semitone: 440 becomes 453.2.
    for (qsizetype i = 200; i < std::min<qsizetype>(400, edited.frequencies.size()); ++i)
        if (edited.frequencies[i] > 0)
            edited.frequencies[i] *= 1.03f;
    vm.setEditedPitchCurve(edited);
    // The notes move only once the curve is in the model, so the curve belongs to the old pitches.
    // Moving them before the singing would leave nothing stale to show.
    MusicDocument changed = vm.document();
    changed.tracks[0].notes[2].pitch += 2;
    changed.tracks[0].notes[5].pitch -= 1;
    vm.setDocument(changed);
    vm.setIsDirty(true);

    // A recovery candidate from an earlier run, and two snapshots of the song.
    const QString earlier = env.supportFolder + QStringLiteral("/AutoSaves/session-earlier/") +
                            AutoSaveManager::fileNameForDate(QDateTime::currentDateTimeUtc().addSecs(-3 * 3600));
    // The file name is dated 10800 seconds, three hours, back. mkpath also creates the missing
    // parent folders.
    QDir().mkpath(QFileInfo(earlier).path());
    MusicDocument previous = *song;
    previous.title = QStringLiteral("さくら");
    SongFile::writeToPath(previous, earlier);
    // Reading the file back gives a snapshot that points at a real file. The title and note count
    // set next change only this entry, not the file.
    AutoSaveSnapshot candidate = state.autoSave().loadSnapshot(earlier);
    candidate.title = QStringLiteral("さくら");
    candidate.noteCount = 56;
    // A plain copy, so both recovery entries refer to the same file.
    AutoSaveSnapshot other = candidate;
    state.setRecoverableSnapshots({candidate, other});
    // Both snapshots hold the document with the moved notes; the second one also carries a name.
    state.autoSave().writeSnapshot(vm.document(), false);
    state.autoSave().writeSnapshot(vm.document(), true, QStringLiteral("サビ前"));

    EditorHost host(state);
    EditorView *view = host.view;
    host.window.show();
    Shot::settle(20);
    // The stale pitch-curve card as it rests once it has moved in.
    if (QVariantAnimation *entering = view->staleBannerRow()->transition())
        entering->setCurrentTime(entering->duration());
    // Lets the jump to the end of the animation take effect before the first capture.
    Shot::settle();

    shot.eachLook([&] {
        view->controller().setIsDragTargeted(false);
        Shot::settle();
        shot.save(&host.window, QStringLiteral("editor-view"));

        view->controller().setIsDragTargeted(true);
        Shot::settle();
        shot.save(&host.window, QStringLiteral("editor-view-drop"));
        view->controller().setIsDragTargeted(false);

        QMenu *menu = view->toolbar()->mixdownMenu();
        // Rebuilt in each pass, so the entries are made under the look now applied.
        view->toolbar()->rebuildMixdownMenu();
        // popup() returns at once, where exec() would wait for the menu to close and the capture
        // would never be reached. The point (0, height) is the button's lower left corner, so the
        // menu hangs just below it.
        menu->popup(view->toolbar()->mixdownButton()->mapToGlobal(
            QPoint(0, view->toolbar()->mixdownButton()->height())));
        Shot::settle();
        shot.saveWidget(menu, QStringLiteral("editor-view-mixdown-menu"));
        menu->hide();

        view->controller().setShowSnapshotPrompt(true);
        Shot::settle();
        if (view->snapshotPrompt()) {
            view->snapshotPrompt()->nameField()->setText(QStringLiteral("2番まで"));
            Shot::settle();
            shot.saveWidget(view->snapshotPrompt(), QStringLiteral("editor-view-snapshot-prompt"));
            view->snapshotPrompt()->reject();
        }

        view->controller().setShowHistory(true);
        Shot::settle();
        if (AutoSaveHistoryView *sheet = view->historyView()) {
            // The list may be empty; constFirst() and the two questions need at least one entry,
            // hence the checks.
            const QList<AutoSaveSnapshot> snapshots = sheet->model().snapshots();
            if (!snapshots.isEmpty())
                sheet->select(snapshots.constFirst().path);
            Shot::settle();
            shot.saveWidget(sheet, QStringLiteral("editor-view-history"));
            if (!snapshots.isEmpty()) {
                // The restore and Trash questions over the sheet, each
                // answered with its cancel button.
                QString question = QStringLiteral("editor-view-restore-question");
                // The handler holds question by reference, so changing the string between the two
                // clicks gives each box its own file name.
                view->prompts().runBox = [&shot, &question](QMessageBox &box) {
                    shot.save(&box, question);
                    return 1;
                };
                sheet->restoreButton()->click();
                // This relies on click() having run the whole restore question before it returns.
                question = QStringLiteral("editor-view-trash-question");
                sheet->trashButton()->click();
                // Puts the plain answer back before question goes out of scope; the handler above
                // would otherwise keep a dangling reference.
                view->prompts().runBox = [](QMessageBox &) { return 0; };
            }
            sheet->toggleSettings();
            Shot::settle();
            if (sheet->settingsPopover())
                shot.saveWidget(sheet->settingsPopover(), QStringLiteral("editor-view-autosave-settings"));
            // The second toggle closes the popover before the sheet itself goes.
            sheet->toggleSettings();
            sheet->reject();
            Shot::settle();
        }

        // Lives on the stack although it has a parent: it is destroyed at the end of the pass,
        // before the window, so the window does not delete it again.
        BulkLyricInputView bulk(vm, std::nullopt, &host.window);
        bulk.show();
        Shot::settle();
        shot.saveWidget(&bulk, QStringLiteral("editor-view-bulk-lyrics"));
        bulk.reject();
    });
    return true;
}

ORVEL_SCREENSHOT_SCENE(editor_view_history_empty)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/star_song.musicxml"));
    if (!song)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    // A scratch name of its own keeps the snapshots written by the other scene out of this list.
    const AppStateEnvironment env = screenshots::scratchEnvironment(shot, QStringLiteral("history-empty"));
    AppState state(env);
    state.pianoRollVM().setDocument(*song);
    state.pianoRollVM().resetUndoHistory();
    state.setShowHome(false);
    EditorHost host(state);
    host.window.show();
    Shot::settle(20);
    shot.eachLook([&] {
        host.view->controller().setShowHistory(true);
        Shot::settle();
        if (AutoSaveHistoryView *sheet = host.view->historyView()) {
            shot.saveWidget(sheet, QStringLiteral("editor-view-history-empty"));
            sheet->reject();
            Shot::settle();
        }
    });
    return true;
}
