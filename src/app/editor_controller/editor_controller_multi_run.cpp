// The run of two or more sung tracks: each track sung in turn by the
// editor's engine, the takes mixed, and on completion the mix as the take,
// the tracks' voices kept for the live remix and the first track's pitch
// curve and timing loaded into the editor.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace orvel {

namespace {

// The tracks whose takes the mix holds: the curve's snapshot compares with
// their notes only. A track left out of the mix is no part of the take.
QList<QUuid> mixedTrackIDs(const MultiTrackSynthesizer::Result &result, const MusicDocument &song)
{
    QList<QUuid> ids = result.trackIDs;
    for (const MultiTrackSynthesizer::DroppedTrack &dropped : result.droppedTracks) {
        if (dropped.trackIndex >= 0 && dropped.trackIndex < song.tracks.size())
            ids.removeAll(song.tracks[qsizetype(dropped.trackIndex)].id);
    }
    return ids;
}

} // namespace

void EditorController::runMultiTrackSynthesis(MultiRun run)
{
    // A new synthesizer per run; the previous one is done by now (a run
    // only starts while none is going).
    m_multiTrack = std::make_unique<MultiTrackSynthesizer>();
    const QPointer<EditorController> self(this);
    // Every track that has a voice and notes is sung, muted or soloed out
    // or not, so that a later change of the mix is a remix, not a new run.
    m_multiTrack->synthesizeAll(
        run.document, run.config, run.outputFolder, m_engine, true,
        [self](qsizetype index, qsizetype count, const QString &name, const QString &stage) {
            if (self)
                self->applyTrackProgress(index, count, name, stage);
        },
        [self](double percentage) {
            if (self)
                self->applyOverallProgress(percentage);
        },
        synthesisLogSink(),
        [self, run](const MultiTrackSynthesizer::Result &result) {
            if (!self)
                return;
            self->finishMultiTrackSynthesis(result, run);
            // The synthesizer is still on the stack that reported.
            if (MultiTrackSynthesizer *done = self->m_multiTrack.release())
                done->deleteLater();
        });
}

// The first track's curve and timing, into the editor, beside the tracks
// the take sang; `take` is its WAV, when the run made one, for the curve's
// timing. The caller has a track's results.
void EditorController::loadFirstTrackResults(const MultiTrackSynthesizer::Result &result,
                                             const MultiRun &run,
                                             const std::optional<QString> &take)
{
    PianoRollViewModel &vm = m_state.pianoRollVM();
    // Set before the curve lands: the stale count compares these tracks.
    vm.setSynthSnapshotTracks(mixedTrackIDs(result, run.document));
    const QString folder = QFileInfo(result.trackWAVPaths.first()).path();
    const std::optional<QUuid> trackID =
        result.trackIDs.isEmpty() ? std::nullopt : std::optional<QUuid>(result.trackIDs.first());
    const std::optional<int64_t> firstTick =
        trackID ? firstNoteTick(run.document, *trackID) : std::nullopt;
    vm.loadSynthesizedF0(QDir(folder).filePath(QStringLiteral("output.f0")),
                         run.config.transposeKey, firstTick, take);
    vm.setPitchCurveTrackID(trackID);
    vm.loadSynthesizedTiming(QDir(folder).filePath(QStringLiteral("timing.lab")), firstTick);
}

// Every track sung with the setting that makes no WAV: as a single track's
// run, the curves land and no take is recorded.
void EditorController::finishMultiTrackWithoutWAV(const MultiTrackSynthesizer::Result &result,
                                                  const MultiRun &run)
{
    endRun(true);
    m_state.setSynthesisProgress(100.0);
    const bool loads = run.kind != MixdownKind::fromFile && !result.trackWAVPaths.isEmpty();
    if (loads)
        loadFirstTrackResults(result, run, std::nullopt);
    tellRunMadeNoWAV(loads);
    recordAIMultiTrackResult(run.job, false, std::nullopt);
}

void EditorController::applyTrackProgress(qsizetype index, qsizetype count,
                                          const QString &trackName, const QString &stage)
{
    const double percent =
        count < 1 ? 0.0
                  : std::min(static_cast<double>(index) / static_cast<double>(count) * 100.0, 99.0);
    m_state.setSynthesisProgress(std::max(m_state.synthesisProgress(), percent));
    m_state.setSynthesisStage(QString::number(std::min(index + 1, count)) + QLatin1Char('/') +
                              QString::number(count) + QStringLiteral(": ") + trackName +
                              QStringLiteral(" — ") + stage);
}

void EditorController::applyOverallProgress(double percentage)
{
    if (percentage > m_state.synthesisProgress())
        m_state.setSynthesisProgress(percentage);
}

void EditorController::finishMultiTrackSynthesis(const MultiTrackSynthesizer::Result &result,
                                                 const MultiRun &run)
{
    // Also a cancel that came while the takes were mixed, and stopped no
    // process: the mix was stopped, or is not the take however it ended.
    if (m_runCancelled || result.stopped) {
        finishStoppedRun(run.job);
        return;
    }
    if (result.madeNoWAV) {
        finishMultiTrackWithoutWAV(result, run);
        return;
    }
    endRun(result.isComplete());
    if (!result.success || !result.mixPath) {
        setShowQuickSynth(false);
        reportSynthesisProblem(AppLanguage::shared().localized(QStringLiteral(
            "マルチトラック合成に失敗しました。メニュー「ミックスダウン」→「合成の記録を表示…」でロ"
            "グを確認してください。")));
        recordAIMultiTrackResult(run.job, false, std::nullopt);
        return;
    }

    const QString mix = *result.mixPath;
    m_state.setSynthesisProgress(100.0);
    m_state.setLastSynthesizedWAV(mix);
    recordTake(mix, std::nullopt, run.label, run.document.noteCount());

    if (run.kind != MixdownKind::fromFile) {
        m_state.setTrackVoices(result.trackIDs, result.trackWAVPaths, mix, false, result.scale,
                               result.trackLeadIns);
        requestWaveform(mix, result.mixLeadInSec);
        if (!result.trackWAVPaths.isEmpty())
            loadFirstTrackResults(result, run, result.trackWAVPaths.first());
    }
    playSynthesisResult(mix);
    if (run.kind != MixdownKind::fromFile)
        m_state.remixIfMixChanged(run.document);

    // A mix that left a track out is not the song: the take stays, and the
    // user (or the AI client) learns which tracks are missing.
    if (!result.droppedTracks.isEmpty()) {
        QStringList names;
        for (const MultiTrackSynthesizer::DroppedTrack &dropped : result.droppedTracks)
            names.append(dropped.trackName);
        reportSynthesisProblem(localizedFormat(
            QStringLiteral("ミックスに入らなかったトラックがあります: %@。合成の記録を確認してくだ"
                           "さい。"),
            names.join(QStringLiteral("、"))));
    }
    recordAIMultiTrackResult(run.job, result.isComplete(), mix);
}

void EditorController::recordAIMultiTrackResult(const std::shared_ptr<AIMixdownJob> &job,
                                                bool complete,
                                                const std::optional<QString> &wavPath)
{
    if (!job)
        return;
    job->finished = true;
    job->succeeded = complete && wavPath.has_value();
    // A mix that left out a track still is the file to listen to.
    job->wavPath = wavPath;
    if (!job->succeeded && !job->refusal)
        job->refusal = QStringLiteral("合成に失敗しました（合成の記録を見てください）");
    if (m_state.aiMixdown == job)
        m_state.aiMixdown.reset();
}

} // namespace orvel
