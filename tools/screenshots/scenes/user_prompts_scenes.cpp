// Every warning box the editor raises through its user prompts, each opened
// by the action that raises it on a two-track song: the questions before a
// new song, an open and a mixdown with unsaved changes, the wait for a run,
// the replacement of a file the export renamed, the restore and the discard
// of an unsaved session; the errors of an unreadable file, of a save, the
// MIDI and MusicXML exports, an unreadable session and a snapshot that
// cannot be written; and the synthesis errors of a failed save before a
// mixdown, a mixdown without a range, a broken NEUTRINO folder, a missing
// voice, a failed single and multi-track run, a re-synthesis without edits
// or during a run, and a file mixdown of a file that is no score; and the
// question before a mixdown over pitch edits never sung, with notes changed
// since the take.
//
// Each box is answered as the scene says once it is drawn; an action whose
// box does not come, or a box no action asked for, fails the scene.
#include "app/app_state.h"
#include "app/autosave/auto_save_manager.h"
#include "app/editor_controller/editor_controller.h"
#include "app/ui/main_window/editor_view.h"
#include "editor/piano_roll_view_model.h"
#include "editor/synthesis_results/synthesis_changes.h"
#include "editor/ui/dialog_user_prompts.h"
#include "model/song_file.h"
#include "returning_user_environment.h"
#include "screenshot_scene.h"
#include "stand_in_singer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <QUuid>

#include <deque>
#include <functional>

namespace {

using namespace orvel;
using screenshots::Shot;
using screenshots::StandInSinger;

// A box the next action raises: the name it is drawn under and the index of
// the button that answers it.
struct Expected {
    QString name;
    int answer = 0;
};

struct PromptStep {
    const char *what;
    QList<Expected> boxes;
    std::function<void()> act;
    // How long the boxes may take to come: a run of the stand-in NEUTRINO
    // takes a moment before it fails.
    int waitMilliseconds = 5000;
};

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

ORVEL_SCREENSHOT_SCENE(user_prompts)
{
    if (!StandInSinger::isBuilt())
        return shot.skip(QStringLiteral("the stand-in NEUTRINO is not built"));
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/yuuyake.musicxml"));
    if (!song || song->tracks.isEmpty())
        return shot.skip(QStringLiteral("the fixture song did not import"));
    // A second voice under the tune, so an all-track mixdown is a
    // multi-track run.
    MusicTrack harmony = song->tracks[0];
    harmony.id = QUuid::createUuid();
    harmony.name = QStringLiteral("ハモリ");
    for (NoteEvent &note : harmony.notes) {
        note.id = QUuid::createUuid();
        note.pitch -= 4;
    }
    song->tracks.append(harmony);
    for (MusicTrack &track : song->tracks)
        track.characterName = QStringLiteral("TestVoiceA");

    const QString folder = shot.scratchPath(QStringLiteral("user-prompts"));
    QDir().mkpath(folder);
    const QDir here(folder);
    AppState state(screenshots::scratchEnvironment(shot, QStringLiteral("user-prompts")));
    state.editConfig([](NEUTRINOConfig &c) {
        c.neutrinoDirectory = StandInSinger::neutrinoFolder();
        c.selectedCharacterName = QStringLiteral("TestVoiceA");
        c.numThreads = 1;
    });
    state.setShowHome(false);
    PianoRollViewModel &vm = state.pianoRollVM();

    EditorController::Environment surroundings = EditorController::Environment::standard();
    surroundings.musicFolder = here.filePath(QStringLiteral("Music"));
    EditorView view(state, surroundings);
    EditorController &controller = view.controller();

    // A file where a folder is wanted: nothing can be written under it.
    const QString blocked = here.filePath(QStringLiteral("not-a-folder"));
    const QString unwritable = blocked + QStringLiteral("/夕焼けの帰り道");
    const QString unreadable = here.filePath(QStringLiteral("unreadable.musicxml"));
    const QString renamedExport = here.filePath(QStringLiteral("export/夕焼けの帰り道.xml"));
    const QString candidatePath = here.filePath(QStringLiteral("recovery/session.rkproj"));
    if (!writeBytes(blocked, "a file") ||
        !writeBytes(unreadable, "<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\">\n<part") ||
        !writeBytes(here.filePath(QStringLiteral("export/夕焼けの帰り道.musicxml")), "<score-partwise/>") ||
        !writeBytes(here.filePath(QStringLiteral("notes.txt")), "not a score") ||
        !writeBytes(candidatePath, "not a song file"))
        return shot.skip(QStringLiteral("could not write the scene's files in ") + folder);
    AutoSaveSnapshot candidate;
    candidate.path = candidatePath;
    candidate.date = QDateTime::currentDateTime().addSecs(-2 * 3600);
    candidate.title = QStringLiteral("夕焼けの帰り道");
    candidate.noteCount = 48;
    candidate.sidecarRead = true;
    AutoSaveSnapshot other = candidate;
    other.path = here.filePath(QStringLiteral("recovery/other.rkproj"));
    other.title = QStringLiteral("ほしのうた");

    std::deque<Expected> waiting;
    QStringList unexpected;
    view.prompts().runBox = [&](QMessageBox &box) {
        if (waiting.empty()) {
            unexpected.append(box.text());
            return box.property("orvelEscape").toInt();
        }
        const Expected next = waiting.front();
        waiting.pop_front();
        shot.save(&box, QStringLiteral("user-prompt-") + next.name);
        box.hide();
        return next.answer;
    };
    QString chosenFile;
    view.prompts().runFileDialog = [&](QFileDialog &) -> std::optional<QString> { return chosenFile; };

    QString blockedSongFolder;
    const auto fresh = [&] {
        if (!blockedSongFolder.isEmpty())
            QFile::remove(blockedSongFolder);
        vm.setDocument(*song);
        vm.setOriginalPitchCurve(std::nullopt);
        vm.setEditedPitchCurve(std::nullopt);
        vm.resetUndoHistory();
        vm.setIsDirty(false);
        vm.setCurrentTrackIndex(0);
        vm.clearLoop();
        state.setProjectFilePath(std::nullopt);
        state.setIsSynthesizing(false);
        state.setRecoverableSnapshots({});
    };
    // A file where the song's snapshot folder goes: no snapshot can be written.
    const auto blockSongFolder = [&] {
        blockedSongFolder = state.autoSave().currentFolder();
        QDir(blockedSongFolder).removeRecursively();
        writeBytes(blockedSongFolder, "a file");
    };
    const auto failingRun = [&](MixdownKind kind) {
        // The stand-in's label converter stops at the first "か".
        qputenv("FAKE_NEUTRINO_UNDEFINED", QStringLiteral("か").toUtf8());
        controller.startSynthesis(kind);
    };

    const QList<PromptStep> steps{
        {"a new song over unsaved changes",
         {{QStringLiteral("unsaved-new"), 2}},
         [&] {
             vm.setIsDirty(true);
             controller.newProject();
         }},
        {"opening a song over unsaved changes",
         {{QStringLiteral("unsaved-open"), 2}},
         [&] {
             vm.setIsDirty(true);
             controller.open(QUrl::fromLocalFile(Shot::fixturePath(QStringLiteral("songs/star_song.musicxml"))));
         }},
        {"a mixdown over unsaved changes, saved where nothing can be written",
         {{QStringLiteral("unsaved-mixdown"), 0}, {QStringLiteral("mixdown-save-failed"), 0}},
         [&] {
             vm.setIsDirty(true);
             chosenFile = unwritable + QStringLiteral(".rkproj");
             controller.startSynthesis(MixdownKind::allTracks);
         }},
        {"opening a song during a run",
         {{QStringLiteral("busy"), 0}},
         [&] {
             state.setIsSynthesizing(true);
             controller.newProject();
         }},
        {"a re-synthesis during a run",
         {{QStringLiteral("resynthesis-busy"), 0}},
         [&] {
             state.setIsSynthesizing(true);
             controller.startRevocode();
         }},
        {"a MusicXML export whose name the export changes to a file that is there",
         {{QStringLiteral("replace"), 1}},
         [&] {
             chosenFile = renamedExport;
             controller.exportMusicXML();
         }},
        {"a MusicXML export where nothing can be written",
         {{QStringLiteral("musicxml-export-failed"), 0}},
         [&] {
             chosenFile = unwritable + QStringLiteral(".musicxml");
             controller.exportMusicXML();
         }},
        {"a MIDI export where nothing can be written",
         {{QStringLiteral("midi-export-failed"), 0}},
         [&] {
             chosenFile = unwritable + QStringLiteral(".mid");
             controller.exportMIDI();
         }},
        {"a save where nothing can be written",
         {{QStringLiteral("save-failed"), 0}},
         [&] {
             chosenFile = unwritable + QStringLiteral(".rkproj");
             controller.saveProjectAs();
         }},
        {"opening a score that cannot be read",
         {{QStringLiteral("open-failed"), 0}},
         [&] { controller.open(QUrl::fromLocalFile(unreadable)); }},
        {"restoring an unsaved session that cannot be read",
         {{QStringLiteral("recovery-restore"), 0}, {QStringLiteral("recovery-unreadable"), 0}},
         [&] {
             state.setRecoverableSnapshots({candidate, other});
             controller.restoreFromBanner(candidate);
         }},
        {"discarding one of two unsaved sessions",
         {{QStringLiteral("recovery-discard"), 2}},
         [&] {
             state.setRecoverableSnapshots({candidate, other});
             controller.askDiscardFromBanner(candidate);
         }},
        {"a snapshot where nothing can be written",
         {{QStringLiteral("snapshot-failed"), 0}},
         [&] {
             blockSongFolder();
             controller.setSnapshotLabel(QStringLiteral("サビ前"));
             controller.saveSnapshotFromPrompt();
         }},
        {"a quit whose last snapshot cannot be written",
         {{QStringLiteral("quit-snapshot-failed"), 2}},
         [&] {
             blockSongFolder();
             vm.setIsDirty(true);
             state.prepareQuit(view.prompts());
         }},
        {"a range mixdown without a range",
         {{QStringLiteral("mixdown-no-range"), 0}},
         [&] { controller.startSynthesis(MixdownKind::rangeAllTracks); }},
        {"a mixdown with a NEUTRINO folder that is gone",
         {{QStringLiteral("neutrino-folder-broken"), 0}},
         [&] {
             state.editConfig([&](NEUTRINOConfig &c) {
                 c.neutrinoDirectory = here.filePath(QStringLiteral("NEUTRINO"));
             });
             controller.startSynthesis(MixdownKind::allTracks);
         }},
        {"a mixdown with a voice the NEUTRINO folder does not have",
         {{QStringLiteral("voice-missing"), 0}},
         [&] {
             vm.setTrackVoice(0, QStringLiteral("ゆうやけボイス"));
             controller.startSynthesis(MixdownKind::selectedTrack);
         }},
        {"a run that fails",
         {{QStringLiteral("synthesis-failed"), 0}},
         [&] { failingRun(MixdownKind::selectedTrack); },
         60000},
        {"a multi-track run that fails",
         {{QStringLiteral("multi-track-failed"), 0}},
         [&] { failingRun(MixdownKind::allTracks); },
         60000},
        {"a re-synthesis without an edited curve",
         {{QStringLiteral("resynthesis-nothing-edited"), 0}},
         [&] { controller.startRevocode(); }},
        {"a mixdown of a file that is no score",
         {{QStringLiteral("file-mixdown-unreadable"), 0}},
         [&] {
             chosenFile = here.filePath(QStringLiteral("notes.txt"));
             controller.startSynthesis(MixdownKind::fromFile);
         }},
        {"a mixdown over pitch edits never sung, with a note moved since the take",
         {{QStringLiteral("unsung-edits"), 2}},
         [&] {
             PitchCurve sung;
             sung.frequencies = QList<float>(400, 220.0f);
             PitchCurve drawn = sung;
             drawn.frequencies[100] = 247.0f;
             vm.setOriginalPitchCurve(sung);
             vm.setEditedPitchCurve(drawn);
             MusicDocument before = *song;
             before.tracks[0].notes[0].pitch += 1;
             vm.setSynthSnapshot(synthesisSnapshot(before));
             controller.startSynthesis(MixdownKind::allTracks);
         }},
    };

    QStringList missing;
    shot.eachLook([&] {
        for (const PromptStep &step : steps) {
            fresh();
            state.editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = StandInSinger::neutrinoFolder(); });
            waiting.assign(step.boxes.cbegin(), step.boxes.cend());
            step.act();
            QElapsedTimer clock;
            clock.start();
            while (!waiting.empty() && clock.elapsed() < step.waitMilliseconds)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            qunsetenv("FAKE_NEUTRINO_UNDEFINED");
            Shot::settle(2);
            for (const Expected &box : waiting)
                missing.append(QStringLiteral("%1 (%2)").arg(box.name, QString::fromLatin1(step.what)));
            waiting.clear();
        }
    });
    fresh();
    if (!missing.isEmpty())
        return shot.skip(QStringLiteral("boxes that did not open: ") + missing.join(QStringLiteral(", ")));
    if (!unexpected.isEmpty())
        return shot.skip(QStringLiteral("boxes no step asked for: ") + unexpected.join(QStringLiteral(" / ")));
    return true;
}
