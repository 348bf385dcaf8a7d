#pragma once

#include "app/mixdown/ai_mixdown_job.h"
#include "app/autosave/auto_save_snapshot.h"
#include "app/song_read/song_open_outcome.h"
#include "app/song_read/song_read.h"
#include "app/autosave/unreadable_recovery.h"
#include "app/song_saver.h"
#include "base/observed_write.h"
#include "editor/synthesis_results/mixdown_kind.h"
#include "editor/unsung_edits_question.h"
#include "editor/user_prompts.h"
#include "import/score_import_result.h"
#include "model/music_document.h"
#include "model/phoneme.h"
#include "synthesis/multi_track_synthesizer.h"
#include "synthesis/neutrino_config.h"
#include "synthesis/neutrino_engine.h"
#include "synthesis/neutrino_installation_finder.h"
#include "synthesis/synthesis_gate.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace orvel {

class AppState;

// Observed state of one editor view, one row per field (rules as in
// AppState's table: Silent notifies only a different value):
//   isOnScreen            between editorDidAppear() and editorDidDisappear()
//   isKeyWindow           the editor's window is the key window (reported by the view)
//   showImportError       the alert "エラー" is shown, with importErrorMsg
//   showNEUTRINOFolderAlert  the alert that no NEUTRINO folder is set, with
//                         a button that opens the settings
//   isDragTargeted        a file drag hovers over the editor pane (the view writes it)
//   showQuickSynth        the synthesis overlay is shown
//   quickSynthFailed      the alert "合成エラー" is shown, with quickSynthFailMsg
//   synthesisNoticeShown  the information "合成完了" is shown, with synthesisNoticeMsg
//   showHistory           the autosave history sheet is shown
//   showSnapshotPrompt    the snapshot name prompt is shown, with snapshotLabel
//   recoveryRestoreSnap   the restore confirmation is shown for this snapshot
//   recoveryDiscardSnap   the discard confirmation is shown for this snapshot
// An alert is raised by writing its message first and then its flag; the
// view clears the flag when the alert closes.
// clang-format off
#define ORVEL_EDITOR_CONTROLLER_PROPERTIES(X) \
    X(Silent, bool,                            isOnScreen,          setIsOnScreen,          false) \
    X(Silent, bool,                            isKeyWindow,         setIsKeyWindow,         false) \
    X(Silent, bool,                            showImportError,     setShowImportError,     false) \
    X(Silent, QString,                         importErrorMsg,      setImportErrorMsg,      {})    \
    X(Silent, bool,                            showNEUTRINOFolderAlert, setShowNEUTRINOFolderAlert, false) \
    X(Silent, bool,                            isDragTargeted,      setIsDragTargeted,      false) \
    X(Silent, bool,                            showQuickSynth,      setShowQuickSynth,      false) \
    X(Silent, bool,                            quickSynthFailed,    setQuickSynthFailed,    false) \
    X(Silent, QString,                         quickSynthFailMsg,   setQuickSynthFailMsg,   {})    \
    X(Silent, bool,                            synthesisNoticeShown, setSynthesisNoticeShown, false) \
    X(Silent, QString,                         synthesisNoticeMsg,  setSynthesisNoticeMsg,  {})    \
    X(Silent, bool,                            showHistory,         setShowHistory,         false) \
    X(Silent, bool,                            showSnapshotPrompt,  setShowSnapshotPrompt,  false) \
    X(Silent, QString,                         snapshotLabel,       setSnapshotLabel,       {})    \
    X(Silent, std::optional<AutoSaveSnapshot>, recoveryRestoreSnap, setRecoveryRestoreSnap, {})    \
    X(Silent, std::optional<AutoSaveSnapshot>, recoveryDiscardSnap, setRecoveryDiscardSnap, {})
// clang-format on

// The editor's work behind one editor view: opening, creating and saving
// the song, every synthesis and mixdown run with its checks, re-synthesis
// after an edit of the pitch curve or the timing, the mixdown of a chosen
// MusicXML file, the MusicXML and MIDI exports, and the three command
// bundles through which menus, the home panel and the AI channel reach it.
// Every editor view owns one; all of them share the one AppState. What is
// modal goes through UserPrompts; the windows of other parts (the issues
// window's stop alert, the synthesis log, the mixer, the settings) are
// hooks the view sets.
//
// Observation: propertyAboutToChange(p) / propertyChanged(p) as in the
// table above. Main thread only.
class EditorController : public QObject {
    Q_OBJECT

  public:
    enum class Property {
#define ORVEL_EDITOR_CONTROLLER_ENUM(rule, Type, name, setter, initial) name,
        ORVEL_EDITOR_CONTROLLER_PROPERTIES(ORVEL_EDITOR_CONTROLLER_ENUM)
#undef ORVEL_EDITOR_CONTROLLER_ENUM
    };

    // What the controller takes from its surroundings besides the state.
    struct Environment {
        // Where every run makes its output folder (the Music folder's "Orvel").
        QString musicFolder;
        // The check of the configured NEUTRINO folder before a run; the
        // standard one test-starts its synthesis program.
        std::function<NEUTRINOInstallationFinder::ConfiguredPathHealth(const QString &folder)>
            neutrinoHealth;
        // What an open reads a file with, on the song-read threads; the
        // standard one is the import dispatcher (ZipImport::importScore).
        std::function<ScoreImportResult(const QString &path)> songReader;

        static Environment standard();
    };

    EditorController(AppState &state, UserPrompts &prompts,
                     Environment environment = Environment::standard(), QObject *parent = nullptr);
    // A run still going is cancelled and its processes ended; the state
    // hears that it ended, unsuccessfully.
    ~EditorController() override;

    AppState &appState() const
    {
        return m_state;
    }
    // Tags every bundle this editor registers; a new one for each controller.
    const QUuid &homeActionsToken() const
    {
        return m_token;
    }
    // This editor's own engine; two editors never share one.
    NEUTRINOEngine &engine()
    {
        return m_engine;
    }

    // --- Observed state --------------------------------------------------------------
#define ORVEL_EDITOR_CONTROLLER_ACCESSORS(rule, Type, name, setter, initial)                       \
    const Type &name() const                                                                       \
    {                                                                                              \
        return m_##name;                                                                           \
    }                                                                                              \
    void setter(Type value)                                                                        \
    {                                                                                              \
        observedWrite<WriteRule::rule>(*this, Property::name, m_##name, std::move(value));         \
    }
    ORVEL_EDITOR_CONTROLLER_PROPERTIES(ORVEL_EDITOR_CONTROLLER_ACCESSORS)
#undef ORVEL_EDITOR_CONTROLLER_ACCESSORS

    // --- Windows of other parts, set by the view ---------------------------------------
    // The issues window's stop before a run: the problems, whether they are
    // the open song's (then the notes are marked and the alert offers the
    // issue list), and where its lines go (the synthesis log).
    std::function<void(const QList<SynthesisGate::Problem> &problems, bool problemsOfOpenSong,
                       std::function<void(const QString &line)> log)>
        presentSynthesisStop;
    std::function<void()> showSynthesisLogWindow;
    std::function<void()> toggleMixerPanel;
    std::function<void()> showSettingsWindow;

    // --- Alerts --------------------------------------------------------------------------
    // The alert "エラー": failures of opening, exporting and the save command.
    void showError(const QString &message);
    // The alert "合成エラー": refusals and failures of synthesis runs and of a
    // save a confirmation asked for.
    void showSynthesisError(const QString &message);
    // The information "合成完了": a run that did what it was set to but left
    // no take to show (no WAV by the setting).
    void showSynthesisNotice(const QString &message);
    // What the alert that no NEUTRINO folder is set says: where to set one.
    static QString noNEUTRINOFolderMessage();

    // --- New, open and save (editor_controller_documents.cpp) ----------------------------
    // True when no synthesis runs and no song is being read; otherwise
    // false at once, and the busy alert follows one turn later.
    bool songSwapAllowed();
    void newProject();
    // The open panels of the File menu and of the home panel.
    void showOpenPanel();
    void showImportPanel();
    // Every way a file comes in ends here: panels, recent files, the desktop,
    // drops, the AI channel. The questions come first; then the file is
    // read off the window's thread (songRead in the state) and lands in one
    // step. Success shows as the model's filePath. `done`, when given, is
    // told how the open ended, and a file that does not read is then the
    // caller's to report: the window shows no alert for it.
    void open(const QUrl &url, SongOpenDone done = {});
    // The Cancel of the read under way: the open song stays as it was, and
    // the worker stops at its next checkpoint.
    void cancelSongRead();
    // The read under way, if this editor has one.
    const SongRead *songReadUnderWay() const
    {
        return m_songRead.get();
    }
    // True to go on: at once for a clean song without unsung pitch or
    // timing edits, else the user's answers, the unsung edits asked for
    // first (confirmLosingUnsungEdits) and unsaved changes after.
    // Asks about unsung edits, then offers to save unsaved changes; true when
    // the song may go. withoutSaving tells whether the user let unsaved
    // changes go ("Open Without Saving"), which counts once the other song
    // has landed.
    bool confirmDiscardingChanges(const QString &informativeText, bool *withoutSaving = nullptr);
    // Before the song leaves the editor: true at once without unsung edits;
    // else the question, where "sing the edits" starts the re-synthesis and
    // gives false (the user takes the road again afterwards). The AI
    // channel's open is never asked: aiOpenReplacesEdits answers for it.
    // `givenUp`, when asked for, says whether there were edits to give up.
    bool confirmLosingUnsungEdits(UnsungEditsQuestion::Road road, bool *givenUp = nullptr);
    // Writes the song to its file, asking for one when it has none, and
    // waits for the write: true when the song was written. A failure shows
    // in "合成エラー". A chosen file becomes the song's, with its unsaved
    // snapshots, only once it is written: a failed first save leaves the
    // song untitled.
    bool saveProject();
    // The save command: to the song's file, or through the save panel. The
    // file is written off the window's thread (the state's songSaver); the
    // unsaved mark goes once it is written, and a failure then shows in
    // "エラー". Every save first waits for the one under way.
    void save();
    // The same rule as saveProject for the chosen file, written as save()
    // writes.
    void saveProjectAs();
    // Forgets the previous song's synthesis results in the editing model:
    // waveform, pitch curves, phonemes, the f0 file and its calibration.
    void clearSynthesisResults();
    // The title an opened song shows: "/", "\", ":", line breaks and tabs
    // become "_", white space is trimmed; an empty result gives the file
    // name without its extension. What a song file cannot carry is left out.
    static QString cleanedTitle(const QString &title, const QString &fileName);

    // --- Starting a synthesis (editor_controller_start.cpp) ----------------------------
    // Every mixdown request of the editor: the checks in their order, the
    // save offer, the re-checks after it, then the run.
    void startSynthesis(MixdownKind kind);
    // The AI channel's mixdown: fills the job with its refusal or its start.
    void runMixdownForAI(const std::shared_ptr<AIMixdownJob> &job);
    // A refusal or failure: into the AI job being started or run, else the
    // alert "合成エラー".
    void reportSynthesisProblem(const QString &message);
    // A refusal of the mixdown preflight: for want of a NEUTRINO folder a
    // user's request gets the alert that leads to the settings; the rest,
    // and every AI request, as reportSynthesisProblem.
    void reportMixdownRefusal(const QString &reason);
    // No NEUTRINO folder: the alert that leads to the settings for the user,
    // `aiWords` for an AI request.
    void reportNoNEUTRINOFolder(const QString &aiWords);
    bool checkNEUTRINOFolder();
    // Every voice of the tracks must name a folder listed in NEUTRINO's
    // model folder.
    bool checkVoiceModels(const MusicDocument &document, const QList<qsizetype> &trackIndices);

    // --- Runs (editor_controller_single_run.cpp, editor_controller_multi_run.cpp) ---------
    void appendSynthesisLog(const QString &line);
    // Stops the run: its process, the tracks still to sing and a mix on its
    // way. The run then ends as stopped (it counts as failed), whatever its
    // process did from here on, and its folder goes once its programs have.
    void cancelRunningSynthesis();
    // Loads the WAV into the player and plays it when auto-play is on and no
    // AI job is being served.
    void playSynthesisResult(const QString &path);
    // The name of a run's output folder (before any "-2" of a clash) and of
    // its score: the title with "/" and " " as "_", cut at a character
    // boundary so that both fit a file name of 255 bytes.
    struct RunNames {
        QString folderStem;
        QString scoreFileName;
    };
    static RunNames runNames(const QString &title, const QDateTime &now,
                             const QString &folderSuffix);

    // --- Re-synthesis (editor_controller_revocode.cpp) ---------------------------------
    // Sings the last take again with the edited pitch curve or timing, into a
    // new folder beside the take.
    void startRevocode();

    // --- Mixdown of a chosen file (editor_controller_file_mixdown.cpp) -----------------
    void mixdownFromMusicXMLFile();

    // --- Exports (editor_controller_exports.cpp) ----------------------------------------
    void exportMusicXML();
    void exportMIDI();

    // --- Bundles, files waiting, drops, controls (editor_controller_bundles.cpp) ----------
    // The view's life cycle: shown (in the key window or not), its window
    // becoming key or not, hidden.
    void editorDidAppear(bool isKey);
    void activeStateChanged(bool isKey);
    void editorDidDisappear();
    void registerCommandBundles();
    void registerBundlesIfStillMissing();
    // Opens the first of AppState's pending files, if any.
    void openNextPendingFile();
    // A drop on the editor pane: accepted when it carries a URL; the first
    // one is opened one turn later when it is a local file.
    bool handleFileDrop(const QList<QUrl> &urls);
    // Controls of the toolbar and the banners.
    void goHome();
    void toggleMixer();
    void showSettings();
    void showSynthesisLog();
    // The stale pitch-curve banner's dismissal: the notes as they are now
    // become the reference.
    void dismissF0StaleBanner();

    // --- Recovery and snapshots (editor_controller_recovery.cpp) -------------------------
    struct RecoveryBannerText {
        QString headline;
        QString detail;
    };
    // The banner's two lines for a candidate, `candidateCount` candidates in all.
    static RecoveryBannerText recoveryBannerText(const AutoSaveSnapshot &snapshot,
                                                 qsizetype candidateCount, const QDateTime &now);
    // What the banner says of the songs whose newest snapshot did not read,
    // a line each, the song of the folder `firstFolder` (the offered
    // candidate's) first; empty for none.
    static QString recoveryUnreadableNote(const QList<UnreadableRecovery> &unreadable,
                                          const QString &firstFolder = {});
    // The title a snapshot shows: "無題" for an empty one.
    static QString snapshotTitle(const AutoSaveSnapshot &snapshot);
    static QString recoveryRestoreMessage(const AutoSaveSnapshot &snapshot);
    static QString recoveryDiscardMessage(const AutoSaveSnapshot &snapshot, qsizetype candidateCount);
    static QString recoveryDiscardAllTitle(qsizetype candidateCount);
    // The banner's "復元": at once for an empty clean song, else through the
    // confirmation (recoveryRestoreSnap); refused while a synthesis runs.
    void restoreFromBanner(const AutoSaveSnapshot &snapshot);
    void askDiscardFromBanner(const AutoSaveSnapshot &snapshot);
    void dismissRecoveryBanner();
    void confirmRecoveryRestore(const AutoSaveSnapshot &snapshot);
    void discardAllRecoveryCandidates();
    void discardRecoveryCandidate(const AutoSaveSnapshot &snapshot);
    // Puts a snapshot of another song in the editor (a recovery candidate, an
    // unsaved song's snapshot), read off the window's thread: the previous
    // song's synthesis results and track voices go with it once it lands.
    // A snapshot that cannot be read shows "エラー" and changes nothing.
    void restoreRecovery(const AutoSaveSnapshot &snapshot);
    // The history sheet's restore, read the same way; `ownSong` keeps the
    // file and the results. True when the read began (the questions about
    // unsung edits, for another song, come before it); `landed` is then
    // told whether the song was replaced.
    bool restoreSnapshot(const AutoSaveSnapshot &snapshot, bool ownSong,
                         std::function<void(bool replaced)> landed = {});
    // The snapshot prompt's "保存": a manual snapshot under the typed name
    // (none when the field is empty); a failed write shows "エラー".
    void saveSnapshotFromPrompt();
    void cancelSnapshotPrompt();

  Q_SIGNALS:
    void propertyAboutToChange(orvel::EditorController::Property property);
    void propertyChanged(orvel::EditorController::Property property);

  private:
    // The contexts a run keeps until its process has ended.
    struct SingleRun {
        std::shared_ptr<AIMixdownJob> job;
        QString outputFolder;
        MixdownKind kind = MixdownKind::allTracks;
        MusicDocument document; // the exported single-track song
        NEUTRINOConfig config;
        QString label;
        QUuid trackID;
        std::optional<int64_t> firstTick;
    };
    struct MultiRun {
        std::shared_ptr<AIMixdownJob> job;
        QString outputFolder;
        MixdownKind kind = MixdownKind::allTracks;
        MusicDocument document;
        NEUTRINOConfig config;
        QString label;
    };
    struct RevocodeRun {
        NEUTRINOConfig config;
        QString takeFolder;
        QString outputFolder;
        bool skipF0 = false;
        std::optional<QList<float>> curveSnapshot;
        // The phonemes written back for the run, which it sings.
        std::optional<QList<Phoneme>> phonemesSnapshot;
        std::optional<QString> f0PathSnapshot;
        std::optional<QString> takeTimingPath;
    };

    static std::optional<int64_t> firstNoteTick(const MusicDocument &song, const QUuid &trackID);
    static std::optional<QString> voiceOrNone(const QString &voice);

    void runLater(std::function<void()> work);
    void whenFinished(const QFuture<void> &future, std::function<void()> work);
    void showSynthesisBusyAlert(const QString &detail);
    // `folder` is the run's own output folder and `ownFiles` what the editor
    // writes into it besides NEUTRINO's files: what a stop removes.
    void beginRun(const QString &stage, const QString &folder, const QStringList &ownFiles = {});
    void endRun(bool succeeded);
    // The end of a run the user or a quit stopped: told as stopped (the log,
    // the overlay, the AI client), never as an error, counted as failed, and
    // its folder removed once its programs have ended. `finishStoppedRun`
    // also closes the editor's overlay flag, which a closing editor leaves.
    void endStoppedRun(std::shared_ptr<AIMixdownJob> job);
    void finishStoppedRun(std::shared_ptr<AIMixdownJob> job);

    void landSong(MusicDocument document, const QString &path);
    void landOpenedSong(MusicDocument song, const QString &path, bool isSongFile);
    // Reads off the window's thread, shown as songRead with `name`;
    // `finished` gets the result on the main thread, after the state no
    // longer shows the read.
    void beginSongRead(const QString &name, SongRead::Work work, SongRead::Finished finished);
    void endSongRead();
    void showSongReadBusyAlert();
    // The take bar of the song before goes: the last take and its player,
    // the waveform, the tracks' voices and the line of tracks left out.
    void forgetLastTake();
    // What a save under way tells when the file is written or failed;
    // `sameSong` is false when another song is in the editor by then.
    using SongSaveLanded = std::function<void(const SongSaver::Outcome &outcome, bool sameSong)>;
    // Writes the song as it is now to `path` off the window's thread. Once
    // written, the unsaved mark goes unless the song changed meanwhile;
    // then `landed` is told.
    void beginSongSave(const QString &path, SongSaveLanded landed);
    // beginSongSave and a wait for it; false with `error` when not written.
    bool writeSong(const QString &path, QString *error);
    // save() and saveProjectAs()'s write: a failure shows in "エラー", and a
    // chosen file becomes the song's once written when `adoptPath`.
    void writeProject(const QString &path, bool adoptPath);

    std::optional<QString> startRefusal(MixdownKind kind) const;
    // A refusal now belongs to the AI job being started or run.
    bool refusalGoesToAIJob() const;
    // The synthesis gate over what is to be sung; a stop goes to the AI job,
    // the issues window's alert, or the report.
    bool passesSynthesisGate(const MusicDocument &document, const QList<qsizetype> &tracks);
    // After a question's modal loop: no run started meanwhile and the same
    // song is open, else the reason is reported.
    bool runStillWanted(MixdownKind kind, int64_t swapSeq);
    // A run from the score replaces the pitch curve and the timing in the
    // editor: while they hold edits not sung yet, the user is asked whether
    // to sing the edits instead (the re-synthesis), to go on, or to stop; an
    // AI request goes on only with replaceEdits and is refused otherwise.
    enum class UnsungEditsAnswer { singEdits, singFromScore, cancel };
    UnsungEditsAnswer confirmReplacingUnsungEdits();
    // `leftOutLine` (leftOutTracksLine) goes under the run's take too.
    void runSynthesis(const MusicDocument &document, MixdownKind kind,
                      const QList<qsizetype> &trackIndices, const QStringList &notices,
                      const QString &label, const QString &folderSuffix,
                      const std::optional<QString> &leftOutLine = std::nullopt);
    void applySynthesisProgress(double percentage, const QString &stage, std::optional<double> eta);
    // The run's progress and log lines into the state, for as long as this
    // controller lives.
    NEUTRINOEngine::ProgressHandler synthesisProgressSink();
    NEUTRINOEngine::LogHandler synthesisLogSink();
    // The three-way "save first?" question before a song is replaced or sung:
    // true to go on (saved, or the changes left as they are).
    bool askToSaveFirst(const QString &informativeText, const QString &saveTitle,
                        const QString &dontSaveTitle);
    void finishSynthesis(bool success, const SingleRun &run);
    // A failed run: the notes its log blames are marked, and the user or the
    // AI client is told.
    void finishFailedSynthesis(const SingleRun &run);
    void finishWithoutWAV(const SingleRun &run);
    // The window (as information) or the AI client (as the job's refusal)
    // learns that the run made no WAV by its setting.
    void tellRunMadeNoWAV(bool loadedResults);
    void finishMultiTrackWithoutWAV(const MultiTrackSynthesizer::Result &result,
                                    const MultiRun &run);
    void loadFirstTrackResults(const MultiTrackSynthesizer::Result &result, const MultiRun &run,
                               const std::optional<QString> &take);
    // The pitch curve and phonemes of a single-track run into the editor;
    // `wav` is the take they were sung with, none for a run without one.
    void loadRunResults(const SingleRun &run, const std::optional<QString> &wav);
    // Whether the take a run left reads as a take (TakeFileCheck); when it
    // does not, the run's log says what is wrong with it.
    bool takeReads(const QString &wav);
    void recordAIMixdownResult(const std::shared_ptr<AIMixdownJob> &job, bool success,
                               const QString &outputFolder);
    void recordTake(const QString &wavPath, const std::optional<QString> &voice,
                    const QString &title, int64_t noteCount);
    // `mixLeadInSec` for a mix of several takes (PianoRollViewModel::loadWaveform).
    void requestWaveform(const QString &path, std::optional<double> mixLeadInSec = std::nullopt);
    void checkUnityAndRemix();

    void runMultiTrackSynthesis(MultiRun run);
    void applyTrackProgress(qsizetype index, qsizetype count, const QString &trackName,
                            const QString &stage);
    void applyOverallProgress(double percentage);
    void finishMultiTrackSynthesis(const MultiTrackSynthesizer::Result &result,
                                   const MultiRun &run);
    void recordAIMultiTrackResult(const std::shared_ptr<AIMixdownJob> &job, bool complete,
                                  const std::optional<QString> &wavPath);

    std::optional<QString> prepareRevocodeFolder(const QString &takeFolder, QString *folder);
    void runRevocode(RevocodeRun run);
    void finishRevocode(bool success, const RevocodeRun &run);
    void restoreTakePaths(const RevocodeRun &run);

    AppState &m_state;
    UserPrompts &m_prompts;
    Environment m_env;
    const QUuid m_token = QUuid::createUuid();
    NEUTRINOEngine m_engine;
    std::unique_ptr<MultiTrackSynthesizer> m_multiTrack;
    // The run this editor started, until its completion; what the
    // destructor ends when the editor goes first.
    bool m_runInProgress = false;
    // The user cancelled the run in progress: its end is a stop, even one
    // whose process had ended well or that was mixing when the cancel came.
    bool m_runCancelled = false;
    // The process (and group) the cancel found running, whose end the
    // removal of the run's folder waits for; 0 when it found none.
    qint64 m_stoppedProcess = 0;
    QString m_runFolder;
    QStringList m_runOwnFiles;
    std::shared_ptr<AIMixdownJob> m_runJob;
    bool m_pendingOpenScheduled = false;
    std::unique_ptr<SongRead> m_songRead;
    // Carries the read's progress into the state while it runs.
    QTimer *m_songReadProgress = nullptr;

#define ORVEL_EDITOR_CONTROLLER_MEMBERS(rule, Type, name, setter, initial) Type m_##name = initial;
    ORVEL_EDITOR_CONTROLLER_PROPERTIES(ORVEL_EDITOR_CONTROLLER_MEMBERS)
#undef ORVEL_EDITOR_CONTROLLER_MEMBERS
};

} // namespace orvel
