// Re-synthesis after an edit of the pitch curve or the phoneme timing: only
// NEUTRINO's later stages run, on the edited data. The take's own folder is
// never written: the run works in a new folder beside it, made from copies
// of the take's labels, timing and f0, so every earlier take keeps its files.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "audio/wav_player.h"
#include "base/app_language.h"
#include "base/atomic_file.h"
#include "base/bounded_file.h"
#include "base/localized_text.h"
#include "editor/piano_roll_view_model.h"
#include "model/pitch_curve.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace orvel {
namespace {

// What the later stages read from a take; the rest they write anew.
const char *const kTakeInputs[] = {"full.lab", "mono.lab", "timing.lab", "output.f0",
                                   "phrase_trace.txt"};
// The largest of those files a copy takes: the bound of the largest one the
// editor reads itself, the pitch curve.
constexpr int64_t kLargestTakeInputBytes = PitchCurve::maxFileBytes;

} // namespace

std::optional<QString> EditorController::prepareRevocodeFolder(const QString &takeFolder,
                                                               QString *folder)
{
    // "X_edit", "X_edit-2", … beside the take, also when the take itself was
    // such a folder.
    static const QRegularExpression earlierEdit(QStringLiteral("_edit(-\\d+)?$"));
    QString stem = QFileInfo(takeFolder).fileName();
    stem.remove(earlierEdit);
    *folder = AppState::makeRunFolder(QFileInfo(takeFolder).path(), stem + QStringLiteral("_edit"));
    if (folder->isEmpty())
        return localizedFormat(QStringLiteral("フォルダを作成できませんでした: %@"),
                               QFileInfo(takeFolder).path());
    for (const char *name : kTakeInputs) {
        const QString from = QDir(takeFolder).filePath(QString::fromUtf8(name));
        if (!QFileInfo::exists(from))
            continue;
        // Read as outside input: a FIFO or a device left in the take's
        // folder is refused at once, and the copy is a new file of the
        // program's own, never one with the source's mode.
        const BoundedFile::Result source = BoundedFile::read(from, kLargestTakeInputBytes);
        QString reason = source.reason;
        if (source.ok() &&
            writeFileAtomically(QDir(*folder).filePath(QString::fromUtf8(name)), *source.bytes,
                                &reason))
            continue;
        if (!source.ok())
            reason = AppLanguage::shared().localized(source.refusalWords());
        QDir(*folder).removeRecursively();
        folder->clear();
        return localizedFormat(QStringLiteral("再合成の準備に失敗しました: %@（%@）"), from, reason);
    }
    return std::nullopt;
}

void EditorController::startRevocode()
{
    PianoRollViewModel &vm = m_state.pianoRollVM();
    if (m_state.isSynthesizing()) {
        showSynthesisError(text("現在合成中です。完了をお待ちください。"));
        return;
    }
    // The song read in would take the take's edits away.
    if (m_state.songRead()) {
        showSynthesisError(text("曲を読み込んでいます"));
        return;
    }
    if ((!vm.isF0Edited() && !vm.isTimingEdited()) || !vm.f0FilePath()) {
        showSynthesisError(text("f0編集データがありません"));
        return;
    }

    RevocodeRun run;
    run.takeFolder = QFileInfo(*vm.f0FilePath()).path();
    run.skipF0 = vm.isF0Edited();
    run.takeTimingPath = vm.timingFilePath();
    if (const std::optional<QString> problem =
            prepareRevocodeFolder(run.takeFolder, &run.outputFolder)) {
        showSynthesisError(*problem);
        return;
    }
    // The edits are written into the copies, so the take's own f0 and timing
    // stay NEUTRINO's.
    vm.setF0FilePath(QDir(run.outputFolder).filePath(QStringLiteral("output.f0")));
    vm.setTimingFilePath(QDir(run.outputFolder).filePath(QStringLiteral("timing.lab")));
    const std::optional<QString> failure =
        vm.saveEditedF0AndTiming(run.skipF0, synthesisLogSink());
    if (failure) {
        restoreTakePaths(run);
        QDir(run.outputFolder).removeRecursively();
        showSynthesisError(*failure);
        return;
    }

    if (vm.editedPitchCurve())
        run.curveSnapshot = vm.editedPitchCurve()->frequencies;
    if (vm.phonemes())
        run.phonemesSnapshot = vm.phonemes()->phonemes;
    run.f0PathSnapshot = vm.f0FilePath();
    beginRun(text("ボコーダ再実行中..."), run.outputFolder);
    setShowQuickSynth(true);
    m_state.setShowMiniPlayer(true);
    if (m_runCancelled) {
        restoreTakePaths(run);
        finishStoppedRun(nullptr);
        return;
    }

    // The voice of the track the curve was sung for; the current track's
    // when the curve names no track of the song.
    run.config = m_state.config();
    const MusicDocument &song = vm.document();
    MusicTrack sung = vm.currentTrack();
    if (const std::optional<QUuid> &id = vm.pitchCurveTrackID()) {
        for (const MusicTrack &track : song.tracks)
            if (track.id == *id)
                sung = track;
    }
    if (!sung.characterName.isEmpty())
        run.config.selectedCharacterName = sung.characterName;
    runRevocode(std::move(run));
}

void EditorController::runRevocode(RevocodeRun run)
{
    const QPointer<EditorController> self(this);
    m_engine.revocodeAsync(
        run.config, run.outputFolder, run.skipF0,
        synthesisProgressSink(),
        synthesisLogSink(),
        [self, run](bool success) {
            if (self)
                self->finishRevocode(success, run);
        });
}

void EditorController::restoreTakePaths(const RevocodeRun &run)
{
    PianoRollViewModel &vm = m_state.pianoRollVM();
    const QString copiedF0 = QDir(run.outputFolder).filePath(QStringLiteral("output.f0"));
    const QString copiedTiming = QDir(run.outputFolder).filePath(QStringLiteral("timing.lab"));
    if (vm.f0FilePath() == copiedF0)
        vm.setF0FilePath(QDir(run.takeFolder).filePath(QStringLiteral("output.f0")));
    if (vm.timingFilePath() == copiedTiming)
        vm.setTimingFilePath(run.takeTimingPath);
}

void EditorController::finishRevocode(bool success, const RevocodeRun &run)
{
    if (m_runCancelled) {
        // The editor points at the take again; the folder goes once the
        // run's programs have.
        restoreTakePaths(run);
        finishStoppedRun(nullptr);
        return;
    }
    const QString wav = QDir(run.outputFolder).filePath(QStringLiteral("output.wav"));
    // A singer that ends well need not have left a take that reads.
    if (success)
        success = takeReads(wav);
    endRun(success);
    PianoRollViewModel &vm = m_state.pianoRollVM();
    if (!success) {
        // Nothing of the failed run stays: the editor points at the take again.
        restoreTakePaths(run);
        QDir(run.outputFolder).removeRecursively();
        setShowQuickSynth(false);
        showSynthesisError(text("ボコーダ再実行に失敗しました。ログを確認してください。"));
        return;
    }

    m_state.setSynthesisProgress(100.0);
    // What the run wrote is what it sang: edits equal to it are no longer
    // unsung. The curve is the run's only when it was written back; otherwise
    // NEUTRINO sang a new one, which the reload below puts in place.
    vm.recordSungEdits(run.skipF0 ? run.curveSnapshot : std::nullopt, run.phonemesSnapshot);
    const QString takeWAV = QDir(run.takeFolder).filePath(QStringLiteral("output.wav"));
    m_state.setLastSynthesizedWAV(wav);
    requestWaveform(wav);
    recordTake(wav, voiceOrNone(run.config.selectedCharacterName),
               MusicDocument::shownTitle(vm.document().title), vm.document().noteCount());

    // The take was a track's voice of the live remix: the new WAV takes its
    // place there before the voices are mixed again.
    const QUuid voiceOf = m_state.trackVoiceWAVs().key(takeWAV);
    if (!voiceOf.isNull()) {
        const std::optional<QString> base = m_state.voiceBaseWAV() == takeWAV
                                                ? std::optional<QString>(wav)
                                                : m_state.voiceBaseWAV();
        m_state.setTrackVoices({voiceOf}, {wav}, base, true, m_state.voiceRemixScale(),
                               {m_state.trackVoiceLeadIn(voiceOf)});
    }
    WAVPlayer &player = m_state.wavPlayer();
    if (m_state.playBaseMixIfTrackVoice(wav)) {
        AppState *state = &m_state;
        whenFinished(m_state.remixTrackVoices(), [state] {
            if (state->autoPlayAfterSynthesis())
                state->wavPlayer().play();
        });
    } else if (player.load(wav) && m_state.autoPlayAfterSynthesis()) {
        player.play();
    }

    if (run.skipF0) {
        appendSynthesisLog(text("✓ f0編集を反映してWAVを再生成しました"));
        return;
    }
    const std::optional<QList<float>> curve =
        vm.editedPitchCurve() ? std::optional<QList<float>>(vm.editedPitchCurve()->frequencies)
                              : std::nullopt;
    if (curve == run.curveSnapshot && vm.f0FilePath() == run.f0PathSnapshot) {
        vm.reloadSynthesizedF0(run.config.transposeKey);
        appendSynthesisLog(
            text("✓ 音の境目の直しを反映して、f0 も推し直し、WAV を作り直しました"));
    } else {
        appendSynthesisLog(text(
            "✓ 音の境目の直しを反映して WAV を作り直しました。作り直している間に音高の線が替わった"
            "ため（音高の直し・曲の切り替えなど）、推し直した f0 は線に載せず、今の線のままにしまし"
            "た。"));
    }
}

} // namespace orvel
