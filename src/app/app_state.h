#pragma once

#include "app/mixdown/ai_mixdown_job.h"
#include "app/mixdown/left_out_tracks_notice.h"
#include "app/mixdown/stopped_run.h"
#include "app/app_state_environment.h"
#include "app/autosave/auto_save_snapshot.h"
#include "app/autosave/unreadable_recovery.h"
#include "app/editor_commands.h"
#include "app/editor_roster.h"
#include "app/home/home_actions.h"
#include "app/mixdown/mixdown_actions.h"
#include "app/recent/recent_file.h"
#include "app/song_read/song_read_status.h"
#include "app/song_saver.h"
#include "app/take.h"
#include "app/unreadable_take.h"
#include "base/observed_write.h"
#include "audio/midi_input_manager.h"
#include "editor/synthesis_results/mixdown_kind.h"
#include "editor/transport/note_start_in_range_cache.h"
#include "model/music_document.h"
#include "synthesis/bounded_synthesis_log.h"
#include "synthesis/character_model.h"
#include "synthesis/neutrino_config.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace orvel {

class AutoSaveManager;
struct RecoveryJudgement;
class Metronome;
class MIDIPreviewPlayer;
class PianoRollViewModel;
class UserPrompts;
class WAVPlayer;

// Start ticks of the keys held during real-time recording, by MIDI note.
using RealtimeRecordStarts = QMap<int, int64_t>;

// Observed fields of the application state, one row per field:
//   rule     Silent: a write of an equal value notifies nobody.
//            EveryWrite: every write notifies.
//   type, getter, setter, initial value.
// lastSynthesisSucceeded: none before any run and while one runs, then
// whether the last run succeeded (decided by its exit status; a mix that
// left out a track counts as failed).
// leftOutTracksNotice: the tracks the running or last mixdown leaves out,
// cleared when a run begins.
// unreadableTake: the take last chosen from the list when its file did not
// read, and why; it counts only while that file is lastSynthesizedWAV.
// songRead: the song an editor reads off the window's thread, from the
// start of its read until the song lands or the read fails or is called
// off; meanwhile no other song comes in and the song is not edited.
// stoppedRun: the last run was stopped (it also counts as not succeeded);
// it counts only while the take then shown is lastSynthesizedWAV.
// recoverableSnapshots, unreadableRecoveries: the recovery offer and the
// songs whose newest snapshot did not read, empty until the start's
// judgement of the snapshots ends (recoveryJudgement()).
// Fields whose writes do more than store (config, isSynthesizing,
// synthesisProgress, cancelSynthesis, projectFilePath, synthesisLog) have
// hand-written accessors in the class.
// clang-format off
#define ORVEL_APP_STATE_PROPERTIES(X) \
    X(Silent,     QList<QUrl>,                    pendingOpenURLs,         setPendingOpenURLs,         {}) \
    X(Silent,     QList<CharacterModel>,          characters,              setCharacters,              {}) \
    X(Silent,     bool,                           charactersLoaded,        setCharactersLoaded,        false) \
    X(Silent,     std::optional<CharacterModel>,  selectedCharacter,       setSelectedCharacter,       {}) \
    X(Silent,     std::optional<QDateTime>,       synthesisLastProgressAt, setSynthesisLastProgressAt, {}) \
    X(Silent,     std::optional<QString>,         synthesisStalledMessage, setSynthesisStalledMessage, {}) \
    X(Silent,     std::optional<double>,          synthesisETA,            setSynthesisETA,            {}) \
    X(Silent,     QString,                        synthesisStage,          setSynthesisStage,          {}) \
    X(Silent,     QSet<QUuid>,                    tracksNeedingSynthesis,  setTracksNeedingSynthesis,  {}) \
    X(Silent,     std::optional<QString>,         lastSynthesizedWAV,      setLastSynthesizedWAV,      {}) \
    X(Silent,     std::optional<bool>,            lastSynthesisSucceeded,  setLastSynthesisSucceeded,  {}) \
    X(Silent,     std::optional<LeftOutTracksNotice>, leftOutTracksNotice, setLeftOutTracksNotice,     {}) \
    X(Silent,     std::optional<UnreadableTake>,  unreadableTake,          setUnreadableTake,          {}) \
    X(Silent,     std::optional<SongReadStatus>,  songRead,                setSongRead,                {}) \
    X(Silent,     std::optional<StoppedRun>,      stoppedRun,              setStoppedRun,              {}) \
    X(EveryWrite, QList<Take>,                    takeHistory,             setTakeHistory,             {}) \
    X(Silent,     QList<RecentFile>,              recentFiles,             setRecentFiles,             {}) \
    X(Silent,     bool,                           autoPlayAfterSynthesis,  setAutoPlayAfterSynthesis,  true) \
    X(Silent,     bool,                           showMiniPlayer,          setShowMiniPlayer,          true) \
    X(Silent,     bool,                           showHome,                setShowHome,                true) \
    X(Silent,     bool,                           pianoRollWindowOpen,     setPianoRollWindowOpen,     false) \
    X(Silent,     bool,                           showBulkLyric,           setShowBulkLyric,           false) \
    X(Silent,     bool,                           showShortcutSheet,       setShowShortcutSheet,       false) \
    X(Silent,     bool,                           showNoteInspector,       setShowNoteInspector,       false) \
    X(Silent,     QList<AutoSaveSnapshot>,        recoverableSnapshots,    setRecoverableSnapshots,    {}) \
    X(Silent,     bool,                           recoveryDismissed,       setRecoveryDismissed,       false) \
    X(Silent,     QList<UnreadableRecovery>,      unreadableRecoveries,    setUnreadableRecoveries,    {}) \
    X(Silent,     RealtimeRecordStarts,           realtimeRecordStarts,    setRealtimeRecordStarts,    {}) \
    X(Silent,     double,                         bundledSetupProgress,    setBundledSetupProgress,    0.0) \
    X(Silent,     QString,                        bundledSetupStage,       setBundledSetupStage,       {}) \
    X(Silent,     bool,                           bundledSetupRunning,     setBundledSetupRunning,     false) \
    X(Silent,     bool,                           bundledSetupDone,        setBundledSetupDone,        false) \
    X(Silent,     int64_t,                        neutrinoFixupRevision,   setNeutrinoFixupRevision,   0)
// clang-format on

// The one application-wide state every window shares: the synthesis
// settings and voices, the progress of a running synthesis with its stall
// watchdog, the editing model of the open song, the players, MIDI input,
// the metronome and autosave, takes and recent files, the per-track voices
// with their live remix, panel flags and the command bundles through which
// menus, the home panel and the AI channel reach the editor.
//
// Observation: every observed field announces a write with
// propertyAboutToChange(p) before the store and propertyChanged(p) after
// it, following its row's rule above; a change made in place (an append, a
// removal) is always announced (the synthesis log's appends once per turn,
// see there). `config` runs its hook (save, voice ranges) on every write,
// equal or not, and announces only a different value.
// Main thread only. Callbacks installed in the owned objects hold the state
// weakly.
class AppState : public QObject {
    Q_OBJECT

  public:
    enum class Property {
        config,
        isSynthesizing,
        synthesisProgress,
        cancelSynthesis,
        projectFilePath,
        synthesisLog,
#define ORVEL_APP_STATE_ENUM(rule, Type, name, setter, initial) name,
        ORVEL_APP_STATE_PROPERTIES(ORVEL_APP_STATE_ENUM)
#undef ORVEL_APP_STATE_ENUM
    };

    using Take = orvel::Take;
    using RecentFile = orvel::RecentFile;
    using EditorCommands = orvel::EditorCommands;
    using HomeActions = orvel::HomeActions;
    using MixdownActions = orvel::MixdownActions;
    using AIMixdownJob = orvel::AIMixdownJob;

    static constexpr const char *kTakeHistoryKey = "orvel.takeHistory";
    static constexpr const char *kRecentFilesKey = "orvel.recentFiles";
    static constexpr int kTakeHistoryLimit = 10;
    static constexpr int kRecentFilesLimit = 12;
    static constexpr double kStallThresholdSeconds = 25.0;
    static constexpr int kStallCheckMilliseconds = 1000;
    static constexpr int kBundleWaitMilliseconds = 50;
    static constexpr int kBundleWaitAttempts = 40;
    static constexpr double kTrackMixRemixDelaySeconds = 0.35;
    static constexpr int kRecoveryDays = 14;
    static constexpr const char *kInstalledMarkerName = ".rk_installed_v1";
    // config.json is a few hundred bytes; anything past this is not one.
    static constexpr int64_t kConfigFileLimit = 1'048'576;
    // How many unreadable settings files may be kept aside side by side.
    static constexpr int kConfigAsideNames = 1000;

    // Builds the state in the documented order: owned objects, config.json,
    // player callbacks, editing-model callbacks, recent files and takes, the
    // NEUTRINO folder choice, voice scan and repair, autosave (provider,
    // timer, purge, recovery list), MIDI input, metronome link, quit hook.
    explicit AppState(AppStateEnvironment environment = AppStateEnvironment::standard(),
                      QObject *parent = nullptr);
    ~AppState() override;

    // --- Owned objects (never replaced) --------------------------------------
    PianoRollViewModel &pianoRollVM() const
    {
        return *m_pianoRollVM;
    }
    MIDIPreviewPlayer &midiPlayer() const
    {
        return *m_midiPlayer;
    }
    WAVPlayer &wavPlayer() const
    {
        return *m_wavPlayer;
    }
    MIDIInputManager &midiInput() const
    {
        return *m_midiInput;
    }
    Metronome &metronome() const
    {
        return *m_metronome;
    }
    AutoSaveManager &autoSave() const
    {
        return *m_autoSave;
    }
    // The song file's writer; a quit waits for the save under way.
    SongSaver &songSaver() const
    {
        return *m_songSaver;
    }
    const AppStateEnvironment &environment() const
    {
        return m_env;
    }

    // --- Observed fields ------------------------------------------------------
#define ORVEL_APP_STATE_ACCESSORS(rule, Type, name, setter, initial)                               \
    const Type &name() const                                                                       \
    {                                                                                              \
        return m_##name;                                                                           \
    }                                                                                              \
    void setter(Type value)                                                                        \
    {                                                                                              \
        observedWrite<WriteRule::rule>(*this, Property::name, m_##name, std::move(value));         \
    }
    ORVEL_APP_STATE_PROPERTIES(ORVEL_APP_STATE_ACCESSORS)
#undef ORVEL_APP_STATE_ACCESSORS

    // A file URL joins pendingOpenURLs (always announced, duplicates too);
    // any other URL is ignored.
    void handleOpenURL(const QUrl &url);
    // What the quit hook runs: superseded live mixes go; with no unsaved
    // changes the open song's automatic snapshots go to the Trash, and with
    // some the song gets its quit snapshot (writeQuitSnapshot).
    void applicationWillTerminate();
    // The last automatic snapshot of a song with unsaved changes, for the
    // next start, where nobody can be asked any more (a signal's quit, the
    // quit hook): written once for each state of the song, so a quit that
    // took it, or gave it up, before closing its windows does not try it
    // again. None when it was written or not needed; otherwise why it could
    // not be written, as the views show it (the system's reason inside the
    // interface language's words), which is logged too.
    std::optional<QString> writeQuitSnapshot();
    // Before a quit the user asked for (the Quit command, the closing of the
    // last main window, a restart from the settings), where a question can
    // still be asked. Pitch or timing edits never sung, which no song file
    // or snapshot holds, are asked for first: the user sings them (the
    // editor's re-synthesis; no quit), quits without them or stays. Then
    // the quit snapshot, and when it cannot be written the user is told why
    // and chooses to save the song (through the editor), to quit anyway, or
    // to stay. True to go on with the quit. The snapshot counts as taken
    // only once it was written or the user chose to quit without it, so
    // staying tries it again at the next quit; so are the edits given up
    // only for a quit that goes on.
    // A quit asked for while that question is open (from another window,
    // which the window-modal question does not block) goes no further: the
    // open question comes to the front and its answer decides. False then.
    bool prepareQuit(UserPrompts &prompts);
    // A quit prepareQuit let go on that did not end the program after all (a
    // restart whose new instance could not be started): what it gave up, the
    // unsung edits and the last snapshot, is asked for again at the next
    // quit, as the edits are still on screen.
    void quitCalledOff();

    // --- Synthesis settings and voices ----------------------------------------
    const NEUTRINOConfig &config() const
    {
        return m_config;
    }
    // Saves config.json and sets up the voice ranges on every write.
    void setConfig(NEUTRINOConfig config);
    // A change of one field in place: always announced, runs the hook.
    void editConfig(const std::function<void(NEUTRINOConfig &)> &edit);
    QString configFilePath() const;
    void loadConfig();
    // Writes config.json; false (with the reason in `error`) when it could
    // not be written. The outcome of the last write is kept for callers
    // that changed the config through its hook.
    bool saveConfig(QString *error = nullptr);
    const std::optional<QString> &configSaveError() const
    {
        return m_configSaveError;
    }
    // The folder this run uses: the installed copy with its marker, else a
    // usable shipped folder, else the configured folder when it exists.
    // The user's own choice of another existing folder is kept over a
    // shipped or installed copy once they changed it after the install.
    std::optional<QString> resolveNeutrinoDirectory(const QString &configured) const;
    QString installedNeutrinoPath() const;
    std::optional<QString> locateBundledNeutrino() const;
    bool hasBundledNeutrino() const
    {
        return locateBundledNeutrino().has_value();
    }
    // Scans in the background; the future ends once the result is applied
    // (or dropped because the folder changed meanwhile).
    QFuture<void> loadCharacters();
    static QList<CharacterModel> scanCharacters(const QString &neutrinoDirectory);
    void applyScannedCharacters(const QList<CharacterModel> &scanned, const QString &directory);
    void selectCharacterForCurrentTrack();
    // Probes the folder in the background and repairs its permissions when
    // needed; neutrinoFixupRevision grows after a repair.
    QFuture<void> autoRepairNeutrinoSetup();

    // --- First-run install of a shipped NEUTRINO folder -------------------------
    // Copies the shipped folder into the support folder once; the future ends
    // when the state reflects the outcome. A call while one runs joins it.
    QFuture<void> runBundledSetup();
    static bool makeBinariesExecutable(const QString &binFolder, QString *error = nullptr);

    // --- Synthesis progress and the stall watchdog --------------------------------
    bool isSynthesizing() const
    {
        return m_isSynthesizing;
    }
    // true starts the 1-second watchdog, false stops it and clears
    // cancelSynthesis; an equal value does nothing.
    void setIsSynthesizing(bool value);
    double synthesisProgress() const
    {
        return m_synthesisProgress;
    }
    // A different value counts as progress: the date moves, the warning goes.
    void setSynthesisProgress(double value);
    const std::function<void()> &cancelSynthesis() const
    {
        return m_cancelSynthesis;
    }
    void setCancelSynthesis(std::function<void()> cancel);
    // The console lines of the last run (BoundedSynthesisLog: past its bound
    // the first lines, the last ones and the lines naming bars). A write of
    // the lines already held is silent, another is announced at once. A run
    // prints lines by the thousand in one turn of the event loop: the first
    // append of a turn is announced at once, the later ones of that turn
    // together once the turn is over (both signals then, the lines already
    // stored).
    const QStringList &synthesisLog() const
    {
        return m_synthesisLog.lines();
    }
    // The same log with what it took in and which log it is.
    const BoundedSynthesisLog &boundedSynthesisLog() const
    {
        return m_synthesisLog;
    }
    void setSynthesisLog(const QStringList &lines);
    void appendSynthesisLog(const QString &line);
    bool isStallWatchdogRunning() const;
    void checkSynthesisStall(const QDateTime &now);
    static QString stallMessage();

    // --- Recovery ------------------------------------------------------------------
    // The start's judgement of the snapshots earlier runs left, made off
    // the window's thread: it ends once its offer is in the state (or was
    // dropped with the state).
    QFuture<void> recoveryJudgement() const
    {
        return m_recoveryJudgement;
    }
    // Puts the snapshot's song in; false, changing nothing, when it cannot
    // be read, with what the user is told why in `failure`.
    bool restoreRecoverySnapshot(const AutoSaveSnapshot &snapshot, QString *failure = nullptr);
    // The second half of that restore, for a song the editor read off the
    // window's thread (SnapshotSong::read through environment().readFile).
    void landRecoverySnapshot(const AutoSaveSnapshot &snapshot, MusicDocument song);
    void discardRecoverySnapshot(const AutoSaveSnapshot &snapshot);
    void discardAllRecoverySnapshots();
    // The user answered that the open song's unsaved changes may go: once
    // another song takes its place, the snapshots this run wrote of it are
    // never offered as unsaved work (AutoSaveManager::giveUpOnLeaving).
    // Nothing for a song without unsaved changes.
    void giveUpUnsavedChanges();

    // --- MIDI input and real-time recording ---------------------------------------
    void handleMIDINoteOn(int pitch, int velocity);
    void handleMIDINoteOff(int pitch);
    bool beginRealtimeRecording();
    void stopPreviewAndRecording();

    // --- Editor command bundles and mixdowns -----------------------------------------
    std::optional<EditorCommands> editorCommands;
    std::optional<HomeActions> homeActions;
    std::optional<MixdownActions> mixdownActions;
    std::shared_ptr<AIMixdownJob> aiMixdown;
    std::shared_ptr<AIMixdownJob> aiLastMixdown;
    // Set while the AI channel's document.open is in the editor: whether it
    // may drop pitch or timing edits never sung. The editor asks nothing
    // then; the command refused the open before, unless it may.
    std::optional<bool> aiOpenReplacesEdits;
    // Set by the editor whose read is songRead: calls that read off.
    std::function<void()> cancelSongRead;
    std::function<bool()> editorWindowIsOpen = [] { return true; };
    std::function<void()> openEditorWindow;
    std::function<void()> editorDidNotAppear;

    // The editor's registration: all three bundles with its token, and the
    // removal of only those that still carry it.
    void registerEditorBundles(EditorCommands commands, HomeActions home, MixdownActions mixdown);
    void unregisterEditorBundles(const QUuid &token);
    // The editors on screen, so that the bundles never stay with one that
    // left while another is there: an editor comes on screen with the way it
    // registers, says when its window becomes key or stops being key, and
    // leaves, withdrawing its bundles; the one the user worked in last then
    // takes them at once.
    void editorCameOnScreen(const QUuid &token, bool isKey, std::function<void()> takeBundles);
    void editorKeyChanged(const QUuid &token, bool isKey);
    void editorLeftScreen(const QUuid &token);
    // Where the editors stand, for a caller that finds no bundle.
    EditorRoster::Presence editorPresence() const { return m_editors.presence(); }

    std::optional<QString> mixdownUnavailableReason(MixdownKind kind) const;
    // The reason given while no NEUTRINO folder is set.
    static QString noNEUTRINOFolderReason();
    void runMixdown(MixdownKind kind);
    void performEditorCommand(bool closingHome, std::function<void(const EditorCommands &)> action);
    void performEditorAction(bool closingHome, std::function<void()> action);
    void whenEditorCommandsReady(std::function<void(const EditorCommands &)> action);
    void whenHomeActionsReady(std::function<void(const HomeActions &)> action);

    // --- Takes, recent files and the project path ----------------------------------------
    // Inserts at the front, keeps the newest 10 and saves.
    void addTake(const Take &take);
    // A take of the list chosen: loaded into the player and made the current
    // one. One whose file no longer reads stays current all the same, with
    // its reason as unreadableTake, so the mini player says why and the list
    // stays in reach to choose another.
    void chooseTake(const Take &take);
    // "テイクのファイルを読めません: …" while the current take is one chosen
    // that does not read; none otherwise.
    std::optional<QString> currentTakeProblem() const;
    // "合成を中止しました" while the stopped run's note counts (stoppedRun);
    // none otherwise.
    std::optional<QString> stoppedRunNote() const;
    void saveTakeHistory();
    void loadTakeHistory();
    void addRecentFile(const QString &path, const QString &title, int64_t totalNotes);
    void removeRecentFile(const QString &path);
    void saveRecentFiles();
    void loadRecentFiles();
    const std::optional<QString> &projectFilePath() const
    {
        return m_projectFilePath;
    }
    // Every write re-keys autosave; only a different value is announced.
    void setProjectFilePath(std::optional<QString> path);
    void projectSaved(const QString &path);
    void detachProjectFile();

    // A new folder for one synthesis run under `parent`, made exclusively so
    // two runs (or two Orvel processes) never share one: `stem`, else
    // `stem-2`, `stem-3`… Empty when it cannot be made.
    static QString makeRunFolder(const QString &parent, const QString &stem);

    // --- Per-track voices and live remix ----------------------------------------------
    const QHash<QUuid, QString> &trackVoiceWAVs() const
    {
        return m_trackVoiceWAVs;
    }
    // Seconds of rest NEUTRINO sang before the score in the track's voice
    // (sung_lead_in.h); 0 for a track without one.
    double trackVoiceLeadIn(const QUuid &trackID) const
    {
        return m_trackVoiceLeadIns.value(trackID);
    }
    const std::optional<QString> &voiceBaseWAV() const
    {
        return m_voiceBaseWAV;
    }
    const std::optional<QString> &voiceRemixDir() const
    {
        return m_voiceRemixDir;
    }
    float voiceRemixScale() const
    {
        return m_voiceRemixScale;
    }
    int64_t voiceRemixSeq() const
    {
        return m_voiceRemixSeq;
    }
    const std::optional<QString> &lastLiveMixPath() const
    {
        return m_lastLiveMixPath;
    }
    const QStringList &staleLiveMixes() const
    {
        return m_staleLiveMixes;
    }
    bool hasPendingVoiceRemix() const
    {
        return m_voiceRemixPending;
    }

    // Each voice with its lead-in at the same position (0 past the end of
    // `leadIns`).
    void setTrackVoices(const QList<QUuid> &trackIDs, const QStringList &wavPaths,
                        const std::optional<QString> &baseWAV, bool merge, float scale,
                        const QList<double> &leadIns = {});
    void clearTrackVoices();
    void scheduleVoiceRemix(double afterSeconds);
    // Mixes the remembered voices with the song's current mix into a new
    // live-mix file; the future ends once the result is applied or dropped.
    QFuture<void> remixTrackVoices();
    void remixIfMixChanged(const MusicDocument &earlier);
    bool playBaseMixIfTrackVoice(const QString &path);
    void refreshTracksNeedingSynthesis();
    void purgeStaleLiveMixes();
    // At a start, while this program is the one running on its home: the
    // hidden files an earlier program's live mixes and staged writes left,
    // last written before `startedAt` (StagedLeftovers::removeStale), in
    // the folders listed before staging there (StagingFolders) and in the
    // folders of the takes in the list that lie in `outputFolder`, the
    // synthesis runs' folder. A listed folder left with nothing staged is
    // taken off the list.
    void removeStagedLeftovers(const QDateTime &startedAt, const QString &outputFolder);

  Q_SIGNALS:
    void propertyAboutToChange(orvel::AppState::Property property);
    void propertyChanged(orvel::AppState::Property property);

  private:
    // A change made in place: always announced.
    void announce(Property property, const std::function<void()> &change);

    // Writes the quit snapshot unless it was settled; a failure leaves it
    // unsettled. None when written or not needed, else the failure.
    std::optional<QString> tryQuitSnapshot();
    // The first question of prepareQuit: true to go on.
    bool confirmQuitOverUnsungEdits(UserPrompts &prompts);
    // The second: the quit snapshot that failed with `failure`.
    bool confirmQuitWithoutSnapshot(UserPrompts &prompts, const QString &failure);
    // Where nobody can be asked, unsung edits go with a line in the log.
    void dropUnsungEditsUnasked();
    // Every quit first calls off a song's read, so that no song lands while
    // the quit asks about the open one or writes its last snapshot.
    void stopSongReadForQuit();
    void runConfigHook();
    bool keepUnreadableConfigAside(QString *failure);
    void startStallWatchdog();
    void stopStallWatchdog();
    void waitForEditorCommands(std::function<void(const EditorCommands &)> action, int attempt);
    void waitForHomeActions(std::function<void(const HomeActions &)> action, int attempt);
    void waitForMixdownActions(std::function<void(const MixdownActions &)> action, int attempt);
    void addRecordedNote(int64_t start, int64_t length, int pitch, int velocity);
    QDateTime now() const;
    void later(int milliseconds, std::function<void()> work);
    void removeRecoveryEntriesOf(const QString &folder);
    void startRecoveryJudgement();
    void applyRecoveryJudgement(const RecoveryJudgement &judgement);
    // The reason of the unreadable take read again, in the language now.
    void resayUnreadableTake();

    AppStateEnvironment m_env;

    NEUTRINOConfig m_config;
    // config.json is there but could not be read as a settings object (a
    // FIFO, a folder, an unopenable or broken file): it is kept aside before
    // the first write.
    bool m_configUnreadable = false;
    std::optional<QString> m_configSaveError;
    // The quit snapshot was taken (or given up) for the song as it is now.
    bool m_quitSnapshotSettled = false;
    // The unsung pitch and timing edits were given up for this quit, by the
    // user or where nobody could be asked; an edit of them asks again.
    bool m_unsungEditsGivenUp = false;
    // The prompts asking a quit's questions, while they ask them (and while
    // the answer's save runs).
    UserPrompts *m_quitQuestion = nullptr;
    bool m_isSynthesizing = false;
    double m_synthesisProgress = 0.0;
    std::function<void()> m_cancelSynthesis;
    std::optional<QString> m_projectFilePath;
    BoundedSynthesisLog m_synthesisLog;
    // An append was announced in this turn; appends since then are not yet.
    bool m_synthesisLogTurnOpen = false;
    bool m_synthesisLogUnannounced = false;
#define ORVEL_APP_STATE_MEMBERS(rule, Type, name, setter, initial) Type m_##name = initial;
    ORVEL_APP_STATE_PROPERTIES(ORVEL_APP_STATE_MEMBERS)
#undef ORVEL_APP_STATE_MEMBERS

    QHash<QUuid, QString> m_trackVoiceWAVs;
    QHash<QUuid, double> m_trackVoiceLeadIns;
    std::optional<QString> m_voiceBaseWAV;
    std::optional<QString> m_voiceRemixDir;
    float m_voiceRemixScale = 1.0f;
    int64_t m_voiceRemixSeq = 0;
    int64_t m_voiceRemixWorkSeq = 0; // a scheduled remix runs only while it is current
    bool m_voiceRemixPending = false;
    std::optional<QString> m_lastLiveMixPath;
    QStringList m_staleLiveMixes;

    QFuture<void> m_bundledSetup;
    QFuture<void> m_recoveryJudgement;
    // Tells the judgement nobody waits for it any more.
    std::shared_ptr<std::atomic<bool>> m_recoveryStop = std::make_shared<std::atomic<bool>>(false);
    // The range mixdowns' "a note starts in the range" answers, which the
    // menus read on every menu key.
    mutable NoteStartInRangeCache m_rangeNotes;
    EditorRoster m_editors;

    std::unique_ptr<PianoRollViewModel> m_pianoRollVM;
    std::unique_ptr<MIDIPreviewPlayer> m_midiPlayer;
    std::unique_ptr<WAVPlayer> m_wavPlayer;
    std::unique_ptr<AutoSaveManager> m_autoSave;
    std::unique_ptr<SongSaver> m_songSaver;
    std::unique_ptr<MIDIInputManager> m_midiInput;
    std::unique_ptr<Metronome> m_metronome;
    QTimer *m_stallTimer = nullptr;
};

} // namespace orvel
