#pragma once

#include "app/autosave/auto_save_settings.h"
#include "app/autosave/auto_save_snapshot.h"
#include "app/autosave/recovery_judgement.h"
#include "model/music_document.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfoList>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

struct SnapshotPrune;
struct SnapshotWrite;

// Copies of the open song ("snapshots") in one folder per song under
// <support folder>/AutoSaves: automatic ones on a timer while the song has
// unsaved changes (only the newest few kept), manual ones under a label
// (never pruned). Nothing is deleted outright: pruned and discarded
// snapshots go to the Trash. Main thread only. The timer's snapshot is
// encoded and written on a worker of Qt's global pool from a copy of the
// song, one at a time; everything else that touches the snapshots first
// finishes that write, so a folder never has two writers.
//
// Snapshot names carry their time (UTC, "yyyy-MM-ddTHH-mm-ss-SSS.rkproj"),
// so ordering, pruning, the 14-day purge and recovery never depend on file
// creation times, the locale or the calendar; two snapshots of one folder
// never share a name.
class AutoSaveManager : public QObject {
    Q_OBJECT

  public:
    struct Environment {
        QString supportFolder; // holds autosave.json and AutoSaves/
        std::function<QDateTime()> now;
        // Moves one file to the user's Trash; true when it went. The
        // timer's snapshot prunes on a worker and calls it there.
        std::function<bool(const QString &path)> moveToTrash;
        // Called after a snapshot's bytes are written and before they replace
        // anything; false abandons the write as a crash there would. The
        // timer's snapshot calls it on a worker.
        std::function<bool()> beforeCommit;
        // Lists a folder of the store: its visible entries of `kinds` by
        // name, none when the folder is missing. listVisible when unset.
        // Called on a worker too, as moveToTrash is.
        std::function<QFileInfoList(const QString &folder, QDir::Filters kinds)> listFolder;

        // Entries whose names begin with a full stop are left out.
        static QFileInfoList listVisible(const QString &folder, QDir::Filters kinds);

        // The real folder, clock and Trash.
        static Environment standard();
    };

    struct DocumentState {
        MusicDocument document;
        bool isDirty = false;
    };
    using DocumentProvider = std::function<std::optional<DocumentState>()>;

    static constexpr const char *kSettingsFileName = "autosave.json";
    // autosave.json is two numbers.
    static constexpr int64_t kSettingsFileLimit = 65'536;
    static constexpr int kSettingsAsideNames = 1000;
    static constexpr const char *kRootFolderName = "AutoSaves";
    static constexpr const char *kSessionPrefix = "session-";
    // In a song folder: the part where the recovery sets aside snapshots
    // whose song did not read, and the names of the snapshots whose work
    // the user let go of, one a line. Hidden, so no listing of the store
    // meets them.
    static constexpr const char *kUnreadableFolderName = ".unreadable";
    static constexpr const char *kGivenUpFileName = ".given-up";
    static constexpr int64_t kGivenUpFileLimit = 1'048'576;

    explicit AutoSaveManager(Environment environment, QObject *parent = nullptr);
    ~AutoSaveManager() override;

    // --- Settings (autosave.json) -------------------------------------------
    const AutoSaveSettings &settings() const { return m_settings; }
    // Saves the file and restarts the timer, on every assignment.
    void setSettings(const AutoSaveSettings &settings);
    void saveSettings();
    void restartTimer();
    bool isTimerActive() const { return m_timer.isActive(); }
    int timerIntervalSeconds() const { return m_timer.isActive() ? m_timer.interval() / 1000 : 0; }

    // --- Observed state -------------------------------------------------------
    const QString &currentKey() const { return m_currentKey; }
    const std::optional<QDateTime> &lastSaveDate() const { return m_lastSaveDate; }
    const std::optional<QString> &lastSaveError() const { return m_lastSaveError; }
    const std::optional<QString> &currentProjectPath() const { return m_currentProjectPath; }

    DocumentProvider documentProvider;

    // --- Snapshots --------------------------------------------------------------
    QString rootFolder() const; // created on every lookup
    QString currentFolder() const;
    static QString key(const QString &projectPath);

    // Writes one snapshot of `document` under the current key. An automatic
    // snapshot whose bytes equal the newest automatic one is not written
    // again (the newest one is returned), so an unchanged song cannot push
    // real history out. None on failure (lastSaveError says why).
    // Written on this thread, after the timer's snapshot under way.
    std::optional<AutoSaveSnapshot> writeSnapshot(const MusicDocument &document, bool manual,
                                                  const std::optional<QString> &label = {});
    // Starts the timer's snapshot of a song with unsaved changes off this
    // thread; its results land in a later turn. A tick while one is under
    // way does nothing: the next tick comes again.
    void timerTick();
    // Waits for the timer's snapshot under way, if any, and applies its
    // results now.
    void finishSnapshot();
    bool isSnapshotUnderWay() const { return m_write != nullptr; }
    // The current key's snapshots, newest first, with those the recovery
    // set aside as unreadable.
    QList<AutoSaveSnapshot> snapshots() const;
    // Manual snapshots of other unsaved songs, newest first.
    QList<AutoSaveSnapshot> unsavedSessionSnapshots() const;
    void prune();
    // Moves the snapshot file (then its sidecar) to the Trash.
    bool remove(const AutoSaveSnapshot &snapshot);
    bool isInCurrentFolder(const AutoSaveSnapshot &snapshot) const;
    AutoSaveSnapshot loadSnapshot(const QString &snapshotPath) const;
    // The same for any thread: `fallbackDate` dates a snapshot whose name
    // and file give no time.
    static AutoSaveSnapshot loadSnapshot(const QString &snapshotPath,
                                         const QDateTime &fallbackDate);
    // The snapshots lying in `folder` (not those set aside), newest first.
    // `kinds` names what may hold a snapshot's name: files, or (for the
    // recovery, which sets them aside) anything but a folder.
    static QList<AutoSaveSnapshot>
    snapshotsIn(const QString &folder,
                const std::function<QFileInfoList(const QString &, QDir::Filters)> &listFolder,
                const QDateTime &fallbackDate, QDir::Filters kinds = QDir::Files);
    // The names of the folder's snapshots whose work the user let go of.
    static QSet<QString> givenUpNames(const QString &folder);

    // Re-keys to the song's path, or to a fresh unsaved-song key for none;
    // leaving an unsaved song for a file discards its automatic snapshots.
    void setProjectPath(const std::optional<QString> &path);
    // Moves the unsaved song's manual snapshots to the folder of `path`.
    // Called once the song was written there.
    void adoptSessionSnapshots(const QString &path);
    // The folder of `snapshotPath` was restored into the open song: its
    // automatic snapshots are that work's only copy until the song has one
    // of its own. They are discarded once a snapshot under the current key
    // is written or the song is saved; another song replacing this one
    // first leaves them, to be offered again at the next start.
    void discardFolderOnceCovered(const QString &snapshotPath);
    void discardAutomaticSnapshots(const QString &folder);

    // --- The user lets the open song's work go --------------------------------------
    // The user answered that the open song's unsaved changes may go (open
    // or a new song without saving, a restore over them, a quit without
    // saving): once another song takes its place, the snapshots this run
    // wrote of it are given up, never offered as unsaved work again, and
    // stay in its history. A song that stays (its replacement could not be
    // read, or was cancelled) keeps them.
    void giveUpOnLeaving();
    // The song left: what giveUpOnLeaving() asked for is written now. Every
    // change of key does this first.
    void settleGivenUp();

    // --- Start-up and quit --------------------------------------------------------
    void purgeSessions(int olderThanDays);
    // The start's question to the recovery judgement, and the judgement
    // made at once on this thread (its offers; what did not read is named
    // in the log and left where it lies).
    RecoveryJudgement::Question recoveryQuestion(int withinDays) const;
    QList<AutoSaveSnapshot> recoverableSnapshots(int withinDays) const;
    static bool isRecoverable(const AutoSaveSnapshot &snapshot, const QString &folderName);
    // Moves snapshots whose song did not read, with their sidecars, to their
    // folder's part for them, once, naming each in the log: no later start
    // reads them again, and the history lists them as unreadable.
    void setAside(const QList<RecoveryJudgement::Unreadable> &unreadable);
    // What the recovery holds until the user answered: while its judgement
    // runs, every snapshot written before this start; then the offered
    // ones. Pruning and the quit's clean-up leave them alone.
    void holdForJudgement();
    void holdOffered(const QList<AutoSaveSnapshot> &offered);
    // Discards the automatic snapshots of the snapshot's folder; nothing for
    // a file that does not lie strictly inside the root.
    void discardFolder(const QString &snapshotPath);
    // The current song's automatic snapshots, at a quit without unsaved
    // changes; a folder still offered for recovery (`offered`) is kept whole.
    void cleanUpOnQuit(const QList<AutoSaveSnapshot> &offered = {});

    static QString sidecarPathOf(const QString &snapshotPath);

    // The time a snapshot name encodes, or none.
    static std::optional<QDateTime> dateFromFileName(const QString &fileName);
    static QString fileNameForDate(const QDateTime &date);

  Q_SIGNALS:
    void settingsChanged();
    void currentKeyChanged();
    void lastSaveDateChanged();
    void lastSaveErrorChanged();
    void currentProjectPathChanged();

  private:
    // An absolute path without "." or ".." parts, so two spellings of one
    // folder compare equal.
    static QString standardised(const QString &path);
    void loadSettings();
    QString settingsPath() const;
    // Runs the discard discardFolderOnceCovered() left for the current key.
    void discardCoveredFolder();
    // `shown` is the failure as the views show it, in the interface
    // language; the log line keeps the short Japanese text.
    void recordFailure(const QString &shortText, const QString &description, const QString &shown);
    QList<AutoSaveSnapshot> snapshotsIn(const QString &folder) const;
    // The snapshots the recovery set aside in `folder`, newest first.
    QList<AutoSaveSnapshot> setAsideIn(const QString &folder) const;
    // Whether pruning and the quit's clean-up must leave `snapshot` alone.
    bool isHeld(const AutoSaveSnapshot &snapshot) const;
    // The pruning of the current folder as the state holds now.
    SnapshotPrune prunePlan() const;
    QFileInfoList visibleEntries(const QString &folder, QDir::Filters kinds) const;
    QString freshSnapshotPath(const QString &folder) const;
    // What a snapshot's write needs of this state, decided now; none when
    // the folder cannot be made (told as a failure).
    std::shared_ptr<SnapshotWrite> prepareSnapshot(const MusicDocument &document, bool manual,
                                                   const std::optional<QString> &label);
    std::optional<AutoSaveSnapshot> landSnapshot(const std::shared_ptr<SnapshotWrite> &write);
    QDateTime now() const;
    QString newSessionKey() const;
    void setCurrentKey(const QString &key);
    void setLastSaveDate(const std::optional<QDateTime> &date);
    void setLastSaveError(const std::optional<QString> &error);

    Environment m_env;
    AutoSaveSettings m_settings;
    QString m_currentKey;
    std::optional<QDateTime> m_lastSaveDate;
    std::optional<QString> m_lastSaveError;
    std::optional<QString> m_currentProjectPath;
    // autosave.json was there but could not be read: kept aside before the
    // first write rather than written over.
    bool m_settingsUnreadable = false;
    struct CoveredDiscard {
        QString snapshotPath; // in the folder to discard
        QString key;          // the restored song's key
    };
    std::optional<CoveredDiscard> m_discardOnceCovered;
    // The start of this run: snapshots since are its own.
    QDateTime m_runStart;
    bool m_judging = false;
    QSet<QString> m_heldPaths;
    // The folder whose song the user let go of, until another takes its place.
    std::optional<QString> m_givenUpFolder;
    // The timer's snapshot under way.
    std::shared_ptr<SnapshotWrite> m_write;
    QTimer m_timer;
};

// "5 minutes ago" in the interface language.
QString autoSaveDateText(const AutoSaveSnapshot &snapshot, const QDateTime &now);

} // namespace orvel
