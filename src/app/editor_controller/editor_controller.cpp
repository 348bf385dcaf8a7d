// The editor controller's own state, its alerts, and what every run shares:
// the start and end of a run in the application state, the log, progress,
// cancel and the playing of a result.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "audio/take_file_check.h"
#include "audio/wav_player.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/support_folder.h"
#include "import/zip_import.h"
#include "synthesis/stopped_run_folder.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPointer>

#include <algorithm>

namespace orvel {

EditorController::Environment EditorController::Environment::standard()
{
    Environment env;
    env.musicFolder = SupportFolder::musicFolder();
    env.neutrinoHealth = [](const QString &folder) {
        return NEUTRINOInstallationFinder::health(folder, QDir::homePath());
    };
    env.songReader = &ZipImport::importScore;
    return env;
}

EditorController::EditorController(AppState &state, UserPrompts &prompts, Environment environment,
                                   QObject *parent)
    : QObject(parent), m_state(state), m_prompts(prompts), m_env(std::move(environment))
{
    if (m_env.musicFolder.isEmpty())
        m_env.musicFolder = SupportFolder::musicFolder();
    if (!m_env.neutrinoHealth)
        m_env.neutrinoHealth = Environment::standard().neutrinoHealth;
    if (!m_env.songReader)
        m_env.songReader = &ZipImport::importScore;

    // Files handed over by the desktop come in one per turn while the editor
    // is on screen; its appearance opens the first of those waiting. While
    // a song is read they wait, and the next comes in once it has landed.
    connect(&m_state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if ((p != AppState::Property::pendingOpenURLs && p != AppState::Property::songRead) ||
            !m_isOnScreen || m_state.songRead() || m_state.pendingOpenURLs().isEmpty() ||
            m_pendingOpenScheduled)
            return;
        m_pendingOpenScheduled = true;
        runLater([this] {
            m_pendingOpenScheduled = false;
            if (m_isOnScreen)
                openNextPendingFile();
        });
    });
}

EditorController::~EditorController()
{
    // A save under way lands while this editor can still tell how it went.
    m_state.songSaver().finish();
    // The bundles hold this editor; nobody may reach it through them now,
    // and an editor still on screen takes them.
    m_state.editorLeftScreen(m_token);
    // A window closed during a read calls it off: the open song stays, and
    // a caller waiting for the open hears that it did not happen.
    cancelSongRead();
    if (!m_runInProgress)
        return;
    // A window closed or a quit during a run stops it as its cancel button
    // does; the engine, going with this editor, ends whatever is left of the
    // run's process group at once, and then removes the run's folder. The
    // state must not show a run that nobody will finish, nor the AI client
    // wait for one: the stop is announced to the other windows and the AI
    // channel.
    cancelRunningSynthesis();
    m_multiTrack.reset(); // waits for a mix on its way, stopped
    endStoppedRun(m_runJob);
}

void EditorController::runLater(std::function<void()> work)
{
    const QPointer<EditorController> self(this);
    m_state.environment().schedule(0, [self, work = std::move(work)] {
        if (self)
            work();
    });
}

void EditorController::whenFinished(const QFuture<void> &future, std::function<void()> work)
{
    // A watcher owned by the editor: work that finishes after the editor
    // is gone reaches nobody.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, work = std::move(work)] {
        watcher->deleteLater();
        work();
    });
    watcher->setFuture(future);
}

std::optional<int64_t> EditorController::firstNoteTick(const MusicDocument &song,
                                                       const QUuid &trackID)
{
    for (const MusicTrack &track : song.tracks) {
        if (track.id != trackID || track.notes.isEmpty())
            continue;
        int64_t first = track.notes.first().tick;
        for (const NoteEvent &note : track.notes)
            first = std::min(first, note.tick);
        return first;
    }
    return std::nullopt;
}

std::optional<QString> EditorController::voiceOrNone(const QString &voice)
{
    return voice.isEmpty() ? std::nullopt : std::optional<QString>(voice);
}

// --- Alerts ------------------------------------------------------------------------

void EditorController::showError(const QString &message)
{
    setImportErrorMsg(message);
    setShowImportError(true);
}

void EditorController::showSynthesisError(const QString &message)
{
    setQuickSynthFailMsg(message);
    setQuickSynthFailed(true);
}

void EditorController::showSynthesisNotice(const QString &message)
{
    setSynthesisNoticeMsg(message);
    setSynthesisNoticeShown(true);
}

void EditorController::showSynthesisBusyAlert(const QString &detail)
{
    const AppLanguage &language = AppLanguage::shared();
    m_prompts.showBusyAlert(
        {language.localized(QStringLiteral("現在合成中です。完了をお待ちください。")), detail,
         language.localized(QStringLiteral("閉じる"))});
}

// --- What every run shares ------------------------------------------------------------

void EditorController::beginRun(const QString &stage, const QString &folder,
                                const QStringList &ownFiles)
{
    m_runInProgress = true;
    m_runCancelled = false;
    m_stoppedProcess = 0;
    m_runFolder = folder;
    m_runOwnFiles = ownFiles;
    m_state.setStoppedRun(std::nullopt);
    m_state.setLastSynthesisSucceeded(std::nullopt);
    m_state.setLeftOutTracksNotice(std::nullopt);
    m_state.setIsSynthesizing(true);
    const QPointer<EditorController> self(this);
    m_state.setCancelSynthesis([self] {
        if (self)
            self->cancelRunningSynthesis();
    });
    m_state.setSynthesisProgress(0.0);
    m_state.setSynthesisStage(stage);
    m_state.setSynthesisETA(std::nullopt);
}

void EditorController::endRun(bool succeeded)
{
    m_runInProgress = false;
    m_runJob.reset();
    // The outcome first, so whoever follows the end of the run reads it.
    m_state.setLastSynthesisSucceeded(succeeded);
    m_state.setIsSynthesizing(false);
}

bool EditorController::takeReads(const QString &wav)
{
    const std::optional<QString> problem = TakeFileCheck::problem(wav, u"EditorController");
    if (!problem)
        return true;
    appendSynthesisLog(
        localizedFormat(QStringLiteral("⚠ 合成された WAV（%@）を使えません: %@"), wav, *problem));
    return false;
}

void EditorController::appendSynthesisLog(const QString &line)
{
    m_state.appendSynthesisLog(line);
}

NEUTRINOEngine::ProgressHandler EditorController::synthesisProgressSink()
{
    return [self = QPointer<EditorController>(this)](double percentage, const QString &stage,
                                                     std::optional<double> eta) {
        if (self)
            self->applySynthesisProgress(percentage, stage, eta);
    };
}

NEUTRINOEngine::LogHandler EditorController::synthesisLogSink()
{
    return [self = QPointer<EditorController>(this)](const QString &line) {
        if (self)
            self->appendSynthesisLog(line);
    };
}

void EditorController::applySynthesisProgress(double percentage, const QString &stage,
                                              std::optional<double> eta)
{
    m_state.setSynthesisProgress(percentage);
    m_state.setSynthesisStage(stage);
    m_state.setSynthesisETA(eta);
}

void EditorController::cancelRunningSynthesis()
{
    if (m_runInProgress) {
        m_runCancelled = true;
        if (const qint64 process = m_engine.shell().processId(); process > 0)
            m_stoppedProcess = process;
        if (m_multiTrack)
            m_multiTrack->cancel();
    }
    m_engine.shell().cancel();
}

void EditorController::endStoppedRun(std::shared_ptr<AIMixdownJob> job)
{
    appendSynthesisLog(text("合成を中止しました"));
    // Before the run's end, so that the overlay turns from the progress
    // straight to the note.
    m_state.setStoppedRun(StoppedRun{m_state.lastSynthesizedWAV()});
    endRun(false);
    if (job && !job->refusal)
        job->refusal = QStringLiteral("合成を中止しました");
    recordAIMixdownResult(job, false, m_runFolder);
    // No take lists the folder; what its programs may still write goes
    // with it, so it waits for them.
    m_engine.shell().whenEnded(m_stoppedProcess,
                               [folder = m_runFolder, ownFiles = m_runOwnFiles] {
                                   StoppedRunFolder::remove(folder, ownFiles);
                               });
}

void EditorController::finishStoppedRun(std::shared_ptr<AIMixdownJob> job)
{
    setShowQuickSynth(false);
    endStoppedRun(std::move(job));
}

void EditorController::playSynthesisResult(const QString &path)
{
    WAVPlayer &player = m_state.wavPlayer();
    if (m_state.autoPlayAfterSynthesis() && !m_state.aiMixdown) {
        if (player.load(path))
            player.play();
        return;
    }
    // The result waits in the player; a run for the AI channel never plays.
    player.load(path);
}

} // namespace orvel
