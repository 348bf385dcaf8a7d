// The application state's lists that outlive a run (takes, recent files),
// the path of the open song with its autosave key, and the recovery offer.
#include "app/app_state.h"

#include "app/autosave/auto_save_manager.h"
#include "app/autosave/snapshot_song.h"
#include "app/background_task.h"
#include "audio/take_file_check.h"
#include "audio/wav_player.h"
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace orvel {

// --- Takes and recent files --------------------------------------------------------

void AppState::addTake(const Take &take)
{
    QList<Take> takes = m_takeHistory;
    takes.prepend(take);
    if (takes.size() > kTakeHistoryLimit)
        takes.resize(kTakeHistoryLimit);
    setTakeHistory(std::move(takes));
    saveTakeHistory();
}

void AppState::chooseTake(const Take &take)
{
    // Asked before the player is: the player only says whether it could load
    // the file, and the user is owed the file's own reason.
    std::optional<QString> problem = TakeFileCheck::problem(take.wavPath, u"TakeHistory");
    // Loading stops playback and lets go of the take held before, so nothing
    // of it plays or exports while a take that does not read is current.
    if (!m_wavPlayer->load(take.wavPath) && !problem)
        problem = AppLanguage::shared().localized(QStringLiteral("音声ファイルとして読めません"));
    // The take chosen is what the player shows now, not the stopped run.
    setStoppedRun(std::nullopt);
    // In an order that never shows the new file with the old verdict.
    if (problem) {
        setUnreadableTake(UnreadableTake{take.wavPath, *problem});
        setLastSynthesizedWAV(take.wavPath);
    } else {
        setLastSynthesizedWAV(take.wavPath);
        setUnreadableTake(std::nullopt);
    }
}

void AppState::resayUnreadableTake()
{
    if (!m_unreadableTake)
        return;
    // A file mended meanwhile keeps what it was chosen with: it is read
    // again only when chosen again.
    if (std::optional<QString> problem =
            TakeFileCheck::problem(m_unreadableTake->wavPath, u"TakeHistory"))
        setUnreadableTake(UnreadableTake{m_unreadableTake->wavPath, *problem});
}

std::optional<QString> AppState::currentTakeProblem() const
{
    if (!m_unreadableTake || m_lastSynthesizedWAV != m_unreadableTake->wavPath)
        return std::nullopt;
    return localizedFormat(QStringLiteral("テイクのファイルを読めません: %@"),
                           m_unreadableTake->reason);
}

std::optional<QString> AppState::stoppedRunNote() const
{
    if (!m_stoppedRun || m_stoppedRun->takeShown != m_lastSynthesizedWAV)
        return std::nullopt;
    return AppLanguage::shared().localized(QStringLiteral("合成を中止しました"));
}

void AppState::saveTakeHistory()
{
    if (m_env.defaults)
        m_env.defaults->setValue(QLatin1String(kTakeHistoryKey), Take::encodeList(m_takeHistory));
}

void AppState::loadTakeHistory()
{
    const QVariant stored = m_env.readDefault(QLatin1String(kTakeHistoryKey));
    if (!stored.isValid())
        return;
    std::optional<QList<Take>> takes = Take::decodeList(stored.toByteArray());
    if (!takes)
        return;
    // Takes whose file is gone are dropped now and leave the store at the
    // next save; no limit is applied here.
    takes->removeIf([](const Take &t) { return !QFileInfo::exists(t.wavPath); });
    setTakeHistory(std::move(*takes));
}

void AppState::addRecentFile(const QString &path, const QString &title, int64_t totalNotes)
{
    QList<RecentFile> files = m_recentFiles;
    files.removeIf([&path](const RecentFile &f) { return f.path == path; });
    files.prepend(RecentFile{QUuid::createUuid(), path, MusicDocument::shownTitle(title), now(), totalNotes});
    if (files.size() > kRecentFilesLimit)
        files.resize(kRecentFilesLimit);
    setRecentFiles(std::move(files));
    saveRecentFiles();
}

void AppState::removeRecentFile(const QString &path)
{
    QList<RecentFile> files = m_recentFiles;
    files.removeIf([&path](const RecentFile &f) { return f.path == path; });
    setRecentFiles(std::move(files));
    saveRecentFiles();
}

void AppState::saveRecentFiles()
{
    if (m_env.defaults)
        m_env.defaults->setValue(QLatin1String(kRecentFilesKey),
                                 RecentFile::encodeList(m_recentFiles));
}

void AppState::loadRecentFiles()
{
    const QVariant stored = m_env.readDefault(QLatin1String(kRecentFilesKey));
    if (!stored.isValid())
        return;
    std::optional<QList<RecentFile>> files = RecentFile::decodeList(stored.toByteArray());
    if (!files)
        return;
    files->removeIf([](const RecentFile &f) { return !QFileInfo::exists(f.path); });
    setRecentFiles(std::move(*files));
}

// --- The project path --------------------------------------------------------------

void AppState::setProjectFilePath(std::optional<QString> path)
{
    const bool changed = m_projectFilePath != path;
    if (changed)
        Q_EMIT propertyAboutToChange(Property::projectFilePath);
    m_projectFilePath = path;
    m_autoSave->setProjectPath(path);
    if (changed)
        Q_EMIT propertyChanged(Property::projectFilePath);
}

void AppState::projectSaved(const QString &path)
{
    m_autoSave->adoptSessionSnapshots(path);
    setProjectFilePath(path);
}

void AppState::detachProjectFile()
{
    // The song is leaving its file: a song the user let go of is settled
    // now, also when it had no file to leave.
    m_autoSave->settleGivenUp();
    if (m_projectFilePath)
        setProjectFilePath(std::nullopt);
    if (m_pianoRollVM->filePath())
        m_pianoRollVM->setFilePath(std::nullopt);
}

QString AppState::makeRunFolder(const QString &parent, const QString &stem)
{
    if (!QDir().mkpath(parent))
        return {};
    const QDir base(parent);
    // mkdir fails when the folder exists, so whoever makes it owns it.
    for (int n = 1; n < 10'000; ++n) {
        const QString name = n == 1 ? stem : QStringLiteral("%1-%2").arg(stem).arg(n);
        if (base.mkdir(name))
            return base.absoluteFilePath(name);
    }
    return {};
}

// --- Recovery -----------------------------------------------------------------------

void AppState::startRecoveryJudgement()
{
    // Until the user answered, no autosave of a song opened meanwhile
    // prunes or cleans away what the judgement may offer.
    m_autoSave->holdForJudgement();
    RecoveryJudgement::Question question = m_autoSave->recoveryQuestion(kRecoveryDays);
    question.stop = m_recoveryStop;
    m_recoveryJudgement = runInBackground(
        this, [question = std::move(question)] { return RecoveryJudgement::judge(question); },
        [this](RecoveryJudgement judgement) { applyRecoveryJudgement(judgement); });
}

void AppState::applyRecoveryJudgement(const RecoveryJudgement &judgement)
{
    m_autoSave->setAside(judgement.unreadable);
    // A candidate restored or discarded meanwhile is not offered.
    QList<AutoSaveSnapshot> offers = judgement.offers;
    offers.removeIf([](const AutoSaveSnapshot &s) { return !QFileInfo(s.path).isFile(); });
    m_autoSave->holdOffered(offers);
    setUnreadableRecoveries(judgement.lostNewest);
    setRecoverableSnapshots(std::move(offers));
}

void AppState::giveUpUnsavedChanges()
{
    if (m_pianoRollVM->isDirty())
        m_autoSave->giveUpOnLeaving();
}

void AppState::removeRecoveryEntriesOf(const QString &folder)
{
    if (std::any_of(m_unreadableRecoveries.cbegin(), m_unreadableRecoveries.cend(),
                    [&folder](const UnreadableRecovery &u) { return u.folderPath == folder; }))
        announce(Property::unreadableRecoveries, [&] {
            m_unreadableRecoveries.removeIf(
                [&folder](const UnreadableRecovery &u) { return u.folderPath == folder; });
        });
    announce(Property::recoverableSnapshots, [&] {
        m_recoverableSnapshots.removeIf(
            [&folder](const AutoSaveSnapshot &s) { return s.folderPath() == folder; });
    });
    m_autoSave->holdOffered(m_recoverableSnapshots);
}

bool AppState::restoreRecoverySnapshot(const AutoSaveSnapshot &snapshot, QString *failure)
{
    std::optional<MusicDocument> song = SnapshotSong::read(snapshot.path, m_env.readFile, failure);
    if (!song)
        return false;
    landRecoverySnapshot(snapshot, std::move(*song));
    return true;
}

void AppState::landRecoverySnapshot(const AutoSaveSnapshot &snapshot, MusicDocument song)
{
    // The song on screen goes: a restore over its unsaved changes was
    // confirmed by the user.
    giveUpUnsavedChanges();
    stopPreviewAndRecording();
    m_pianoRollVM->setDocument(std::move(song));
    m_pianoRollVM->resetUndoHistory();
    detachProjectFile();
    m_pianoRollVM->setIsDirty(true);
    // The old folder is the restored work's only copy until the song has a
    // snapshot of its own, written now: a crash or a quit right after the
    // restore still finds the work. Should that write fail, the old folder
    // waits for the next one.
    m_autoSave->discardFolderOnceCovered(snapshot.path);
    m_autoSave->writeSnapshot(m_pianoRollVM->document(), false);
    removeRecoveryEntriesOf(snapshot.folderPath());
}

void AppState::discardRecoverySnapshot(const AutoSaveSnapshot &snapshot)
{
    m_autoSave->discardFolder(snapshot.path);
    removeRecoveryEntriesOf(snapshot.folderPath());
}

void AppState::discardAllRecoverySnapshots()
{
    for (const AutoSaveSnapshot &snapshot : m_recoverableSnapshots)
        m_autoSave->discardFolder(snapshot.path);
    announce(Property::recoverableSnapshots, [&] { m_recoverableSnapshots.clear(); });
    m_autoSave->holdOffered({});
    setUnreadableRecoveries({});
    setRecoveryDismissed(true);
}

} // namespace orvel
