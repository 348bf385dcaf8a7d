// Songs read off the window's thread: the open of a file and the restore of
// a snapshot ask their questions here, read on the song-read threads while
// the window goes on answering, and land in one step; the read's progress
// goes into the state, and its Cancel leaves the open song as it was.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "app/autosave/snapshot_song.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "editor/piano_roll_view_model.h"
#include "editor/unsung_edits_question.h"
#include "import/zip_import.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace orvel {

namespace {

// How often the windows hear how far a read has come.
constexpr int kProgressIntervalMs = 100;

} // namespace

void EditorController::showSongReadBusyAlert()
{
    const AppLanguage &language = AppLanguage::shared();
    m_prompts.showBusyAlert(
        {language.localized(
             QStringLiteral("曲を読み込んでいます。読み込みが済むまでお待ちください。")),
         language.localized(
             QStringLiteral("読み込み中は、ほかの曲を開く・新しい曲を作る・保存した版へ戻すことは"
                            "できません。済むのを待つか、読み込みを「キャンセル」で止めてから、"
                            "もう一度お試しください。")),
         language.localized(QStringLiteral("閉じる"))});
}

void EditorController::beginSongRead(const QString &name, SongRead::Work work,
                                     SongRead::Finished finished)
{
    m_songRead = std::make_unique<SongRead>(
        std::move(work), [this, finished = std::move(finished)](SongReadResult result) {
            endSongRead();
            finished(std::move(result));
        });
    m_state.setSongRead(SongReadStatus{name, 0.0, m_token, m_state.showHome()});
    const QPointer<EditorController> self(this);
    m_state.cancelSongRead = [self] {
        if (self)
            self->cancelSongRead();
    };
    if (!m_songReadProgress) {
        m_songReadProgress = new QTimer(this);
        m_songReadProgress->setInterval(kProgressIntervalMs);
        connect(m_songReadProgress, &QTimer::timeout, this, [this] {
            std::optional<SongReadStatus> shown = m_state.songRead();
            if (!m_songRead || !shown || shown->editor != m_token)
                return;
            shown->progress = m_songRead->progress();
            m_state.setSongRead(std::move(*shown));
        });
    }
    m_songReadProgress->start();
}

void EditorController::endSongRead()
{
    if (m_songReadProgress)
        m_songReadProgress->stop();
    // The read calls this from inside itself: it goes once it has returned.
    if (m_songRead)
        m_songRead.release()->deleteLater();
    m_state.cancelSongRead = {};
    m_state.setSongRead(std::nullopt);
}

void EditorController::cancelSongRead()
{
    if (m_songRead)
        m_songRead->cancel();
}

// --- Opening a file ----------------------------------------------------------------------

void EditorController::open(const QUrl &url, SongOpenDone done)
{
    const auto notOpened = [&done] {
        if (done)
            done(SongOpenOutcome::notOpened());
    };
    if (!url.isLocalFile() || !songSwapAllowed())
        return notOpened();
    bool withoutSaving = false;
    if (!confirmDiscardingChanges(text("ファイルを開くと現在の編集内容は失われます。"),
                                  &withoutSaving))
        return notOpened();
    // The questions ran an event loop: a run or another read may have begun.
    if (!songSwapAllowed())
        return notOpened();

    const QString path = url.toLocalFile();
    const QString fileName = QFileInfo(path).fileName();
    const bool isSongFile = ZipImport::lowerCaseExtension(fileName) == QStringLiteral("rkproj");
    auto read = [reader = m_env.songReader, path, fileName]() -> SongReadResult {
        ScoreImportResult imported = reader(path);
        if (!imported.ok()) {
            if (imported.error->kind == ScoreImportError::Kind::Cancelled)
                return SongReadResult::calledOff();
            return SongReadResult::failed(imported.error->localizedDescription());
        }
        MusicDocument song = std::move(*imported.document);
        song.title = cleanedTitle(song.title, fileName);
        return SongReadResult::of(std::move(song));
    };
    auto landed = [this, path, fileName, isSongFile, withoutSaving,
                   done = std::move(done)](SongReadResult result) {
        if (result.stopped) {
            qInfo().noquote() << QStringLiteral(
                                     "[EditorController] 「%1」の読み込みを取り消しました")
                                     .arg(fileName);
            if (done)
                done(SongOpenOutcome::calledOff());
            return;
        }
        if (!result.song) {
            if (done)
                done(SongOpenOutcome::failed(result.failure));
            else
                showError(result.failure);
            return;
        }
        // The song left behind was let go only now that another took its
        // place: a read that failed or was called off keeps its work.
        if (withoutSaving)
            m_state.giveUpUnsavedChanges();
        landOpenedSong(std::move(*result.song), path, isSongFile);
        if (done)
            done(SongOpenOutcome::opened());
    };
    beginSongRead(fileName, std::move(read), std::move(landed));
}

void EditorController::landOpenedSong(MusicDocument song, const QString &path, bool isSongFile)
{
    m_state.setProjectFilePath(isSongFile ? std::optional<QString>(path) : std::nullopt);
    const QString title = song.title;
    const int64_t notes = song.noteCount();
    landSong(std::move(song), path);
    m_state.addRecentFile(path, title, notes);
    m_state.setShowHome(false);
}

// --- Restoring a snapshot ------------------------------------------------------------------

namespace {

SongRead::Work snapshotRead(const SnapshotSong::ReadFile &readFile, const QString &path)
{
    return [readFile, path]() -> SongReadResult {
        QString failure;
        std::optional<MusicDocument> song = SnapshotSong::read(path, readFile, &failure);
        return song ? SongReadResult::of(std::move(*song)) : SongReadResult::failed(failure);
    };
}

} // namespace

void EditorController::restoreRecovery(const AutoSaveSnapshot &snapshot)
{
    // The snapshot is read before anything changes: when it cannot be, the
    // user learns why nothing happened, and the results of the song in the
    // editor go only when another song came in.
    beginSongRead(snapshotTitle(snapshot),
                  snapshotRead(m_state.environment().readFile, snapshot.path),
                  [this, snapshot](SongReadResult result) {
                      if (result.stopped)
                          return;
                      if (!result.song) {
                          showError(result.failure);
                          return;
                      }
                      m_state.landRecoverySnapshot(snapshot, std::move(*result.song));
                      // A candidate is always another song: what was sung
                      // for the previous one must not stay over the
                      // restored notes.
                      clearSynthesisResults();
                      forgetLastTake();
                  });
}

bool EditorController::restoreSnapshot(const AutoSaveSnapshot &snapshot, bool ownSong,
                                       std::function<void(bool replaced)> landed)
{
    // The song's own snapshot keeps its take and its edits; another song's
    // takes them away, so those are asked about first.
    if (!songSwapAllowed())
        return false;
    if (!ownSong &&
        (!confirmLosingUnsungEdits(UnsungEditsQuestion::Road::restore) || !songSwapAllowed()))
        return false;
    beginSongRead(snapshotTitle(snapshot),
                  snapshotRead(m_state.environment().readFile, snapshot.path),
                  [this, ownSong, landed = std::move(landed)](SongReadResult result) {
                      const auto tell = [&landed](bool replaced) {
                          if (landed)
                              landed(replaced);
                      };
                      if (result.stopped)
                          return tell(false);
                      if (!result.song) {
                          showError(result.failure);
                          return tell(false);
                      }
                      PianoRollViewModel &vm = m_state.pianoRollVM();
                      // Another song's snapshot replaces the song on screen,
                      // whose unsaved changes the user let go.
                      if (!ownSong)
                          m_state.giveUpUnsavedChanges();
                      m_state.stopPreviewAndRecording();
                      vm.setDocument(std::move(*result.song));
                      vm.resetUndoHistory();
                      vm.setIsDirty(true);
                      if (!ownSong) {
                          m_state.detachProjectFile();
                          clearSynthesisResults();
                          forgetLastTake();
                      }
                      tell(true);
                  });
    return true;
}

} // namespace orvel
