// The editor's synthesis run: a new output folder, the score of one track,
// NEUTRINO through the editor's engine with its progress and log, and on
// completion the take and the results loaded into the editor. Two or more
// tracks continue in the multi-track run.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "audio/audio_file_duration.h"
#include "audio/wav_player.h"
#include "base/app_language.h"
#include "base/atomic_file.h"
#include "base/file_name_fit.h"
#include "base/localized_text.h"
#include "editor/piano_roll_view_model.h"
#include "synthesis/musicxml_exporter.h"
#include "validation/sung_lead_in.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>

#include <algorithm>

namespace orvel {

EditorController::RunNames EditorController::runNames(const QString &title, const QDateTime &now,
                                                      const QString &folderSuffix)
{
    auto safe = [](QString name) {
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name;
    };
    // An empty title would leave a score named only ".musicxml", and one
    // starting with a dot would hide the score and its folder; such a title
    // gets the untitled name in front, before the suffix is measured so that
    // the suffix leaves room for it.
    const QString untitled = safe(text("無題"));
    QString safeTitle = FileNameFit::visible(safe(title), untitled);
    QString stamp = now.toUTC().toString(Qt::ISODate);
    stamp.replace(QLatin1Char(':'), QLatin1Char('-'));

    // A long title would make every run of the song fail on the name, so it
    // is cut to what the folder and the score can hold; a long track name in
    // the suffix is cut too, keeping room for the title.
    const auto bytes = &FileNameFit::bytes;
    const QString tail = QLatin1Char('_') + stamp;
    const qsizetype room = FileNameFit::kMaxBytes - FileNameFit::kNumberRoom - bytes(tail);
    // The suffix carries a track's name: its controls go as the title's do,
    // or an override there would show the folder's name reversed.
    QString suffix = FileNameFit::visible(folderSuffix, QString());
    if (bytes(safeTitle) + bytes(suffix) > room)
        suffix = FileNameFit::prefix(suffix, std::max(room - bytes(safeTitle), room / 2));
    const QString scoreExtension = QStringLiteral(".musicxml");
    // A title whose first character alone passes the room is cut to nothing.
    safeTitle = FileNameFit::visiblePrefix(
        safeTitle, std::min(room - bytes(suffix), FileNameFit::kMaxBytes - bytes(scoreExtension)),
        untitled);
    return {safeTitle + tail + suffix, safeTitle + scoreExtension};
}

void EditorController::runSynthesis(const MusicDocument &document, MixdownKind kind,
                                    const QList<qsizetype> &trackIndices,
                                    const QStringList &notices, const QString &label,
                                    const QString &folderSuffix,
                                    const std::optional<QString> &leftOutLine)
{
    const std::shared_ptr<AIMixdownJob> job = m_state.aiMixdown;
    const RunNames names = runNames(document.title, m_state.environment().now(), folderSuffix);
    // Made exclusively: a run never writes into another run's folder.
    const QString folder = AppState::makeRunFolder(m_env.musicFolder, names.folderStem);
    if (folder.isEmpty()) {
        reportSynthesisProblem(localizedFormat(
            QStringLiteral("MusicXML書き出しに失敗: %@"),
            localizedFormat(QStringLiteral("フォルダを作成できませんでした: %@"),
                            QDir(m_env.musicFolder).filePath(names.folderStem))));
        return;
    }

    m_runJob = job;
    beginRun(trackIndices.size() < 2 ? text("準備中...") : text("マルチトラック準備中..."), folder,
             {names.scoreFileName});
    QStringList log{QStringLiteral("▶ ") + menuTitle(kind)};
    log.append(notices);
    m_state.setSynthesisLog(log);
    if (leftOutLine)
        m_state.setLeftOutTracksNotice(LeftOutTracksNotice{*leftOutLine, folder});
    setShowQuickSynth(true);
    m_state.setShowMiniPlayer(true);
    // Whoever follows the run's start may have stopped it already: nothing
    // is sung then.
    if (m_runCancelled) {
        finishStoppedRun(job);
        return;
    }

    if (trackIndices.size() >= 2) {
        runMultiTrackSynthesis({job, folder, kind, document, m_state.config(), label});
        return;
    }
    if (trackIndices.size() != 1 || trackIndices.first() < 0 ||
        trackIndices.first() >= document.tracks.size()) {
        QDir().rmdir(folder); // still empty
        reportSynthesisProblem(text("⚠ ピアノロールに音符がありません"));
        endRun(false);
        setShowQuickSynth(false);
        return;
    }

    const qsizetype index = trackIndices.first();
    const MusicDocument single = document.documentWithTrack(index);
    if (kind != MixdownKind::fromFile)
        m_state.pianoRollVM().setLastSynthesisExport(single);
    const QString scorePath = QDir(folder).filePath(names.scoreFileName);
    QString error;
    if (!writeFileAtomically(scorePath, MusicXMLExporter::exportDocument(single).toUtf8(),
                             &error)) {
        reportSynthesisProblem(localizedFormat(QStringLiteral("MusicXML書き出しに失敗: %@"), error));
        endRun(false);
        setShowQuickSynth(false);
        return;
    }

    const MusicTrack &track = document.tracks[index];
    SingleRun run{job, folder, kind, single, m_state.config(), label, track.id, {}};
    if (!track.characterName.isEmpty())
        run.config.selectedCharacterName = track.characterName;
    run.firstTick = firstNoteTick(single, track.id);

    const QPointer<EditorController> self(this);
    m_engine.synthesizeAsync(
        run.config, scorePath, folder,
        synthesisProgressSink(),
        synthesisLogSink(),
        [self, run](bool success) {
            if (self)
                self->finishSynthesis(success, run);
        });
}

void EditorController::finishSynthesis(bool success, const SingleRun &run)
{
    if (m_runCancelled) {
        finishStoppedRun(run.job);
        return;
    }
    const QString wav = QDir(run.outputFolder).filePath(QStringLiteral("output.wav"));
    if (success && run.config.skipWav) {
        finishWithoutWAV(run);
        return;
    }
    // A singer that ends well need not have left a take that reads.
    if (success)
        success = takeReads(wav);
    endRun(success);
    if (!success) {
        finishFailedSynthesis(run);
        return;
    }

    m_state.setSynthesisProgress(100.0);
    m_state.setLastSynthesizedWAV(wav);
    recordTake(wav, voiceOrNone(run.config.selectedCharacterName), run.label,
               run.document.noteCount());

    if (run.kind == MixdownKind::fromFile) {
        playSynthesisResult(wav);
        recordAIMixdownResult(run.job, true, run.outputFolder);
        return;
    }

    m_state.setTrackVoices({run.trackID}, {wav}, std::nullopt,
                           run.kind == MixdownKind::selectedTrack, 1.0f,
                           {trackLeadInSeconds(run.document, 0)});
    requestWaveform(wav);
    loadRunResults(run, wav);

    if (run.kind == MixdownKind::selectedTrack && m_state.trackVoiceWAVs().size() >= 2) {
        // The new voice joins the others: the remix is what plays.
        m_state.wavPlayer().load(wav);
        const bool play = m_state.autoPlayAfterSynthesis() && !run.job;
        AppState *state = &m_state;
        whenFinished(m_state.remixTrackVoices(), [state, play] {
            if (play)
                state->wavPlayer().play();
        });
    } else {
        playSynthesisResult(wav);
        checkUnityAndRemix();
    }
    recordAIMixdownResult(run.job, true, run.outputFolder);
}

void EditorController::finishFailedSynthesis(const SingleRun &run)
{
    // The log is read once: the notes it blames are marked and the bars it
    // names explained from the same analysis.
    SynthesisLogAnalysis analysis;
    const auto analyse = [&analysis](const QStringList &log, const MusicDocument &exported) {
        analysis = SynthesisGate::analyseFailure(log, exported);
        return analysis;
    };
    if (run.kind != MixdownKind::fromFile)
        m_state.pianoRollVM().markNotesFromSynthesisLog(m_state.synthesisLog(), analyse);
    else
        analyse(m_state.synthesisLog(), run.document);
    for (const NoteNumberMapping &bars : analysis.mapping) {
        if (bars.neutrino != bars.orvel)
            appendSynthesisLog(localizedFormat(
                QStringLiteral("NEUTRINO の %d 小節目は、Orvel の %d 小節目です（NEUTRINO が頭"
                               "に休符の小節を足したため）"),
                static_cast<long long>(bars.neutrino), static_cast<long long>(bars.orvel)));
    }
    setShowQuickSynth(false);
    reportSynthesisProblem(text("合成が失敗しました。メニュー「ミックスダウン」→「合成の記録を"
                                "表示…」でログを確認してください。"));
    recordAIMixdownResult(run.job, false, run.outputFolder);
}

// A run with "--skip-wav" leaves no take on purpose: its pitch curve and
// phonemes land as any run's do, and the window and the AI client learn
// that no WAV was made. The window tells it as the run's outcome, not as an
// error; the AI client reads it as the refusal of a job that made no take.
void EditorController::finishWithoutWAV(const SingleRun &run)
{
    endRun(true);
    m_state.setSynthesisProgress(100.0);
    if (run.kind != MixdownKind::fromFile)
        loadRunResults(run, std::nullopt);
    // A file's mixdown loads no results into the editor.
    tellRunMadeNoWAV(run.kind != MixdownKind::fromFile);
    recordAIMixdownResult(run.job, false, run.outputFolder);
}

void EditorController::tellRunMadeNoWAV(bool loadedResults)
{
    const QString message =
        loadedResults
            ? text("WAV を作らない設定（--skip-wav）で合成したため、WAV はできていません。音高の線と"
                   "音素のタイミングは読み込みました。")
            : text("WAV を作らない設定（--skip-wav）で合成したため、WAV はできていません。");
    appendSynthesisLog(message);
    setShowQuickSynth(false);
    if (m_state.aiMixdown)
        reportSynthesisProblem(message);
    else
        showSynthesisNotice(message);
}

void EditorController::loadRunResults(const SingleRun &run, const std::optional<QString> &wav)
{
    PianoRollViewModel &vm = m_state.pianoRollVM();
    // The curve's snapshot is of the one track sung: the others are no part
    // of the take, whatever is done to them.
    vm.setSynthSnapshotTracks({run.trackID});
    vm.loadSynthesizedF0(QDir(run.outputFolder).filePath(QStringLiteral("output.f0")),
                         run.config.transposeKey, run.firstTick, wav);
    vm.setPitchCurveTrackID(run.trackID);
    vm.loadSynthesizedTiming(QDir(run.outputFolder).filePath(QStringLiteral("timing.lab")),
                             run.firstTick);
}

void EditorController::recordTake(const QString &wavPath, const std::optional<QString> &voice,
                                  const QString &title, int64_t noteCount)
{
    Take take;
    take.id = QUuid::createUuid();
    take.createdAt = m_state.environment().now();
    take.wavPath = wavPath;
    take.characterName = voice;
    take.title = title;
    take.noteCount = noteCount;
    take.durationSec = audioFileDurationSeconds(wavPath).value_or(0.0);
    m_state.addTake(take);
}

void EditorController::requestWaveform(const QString &path, std::optional<double> mixLeadInSec)
{
    PianoRollViewModel &vm = m_state.pianoRollVM();
    // Lands only when no other song came in meanwhile.
    vm.loadWaveform(path, vm.documentSwapSeq(), mixLeadInSec);
}

void EditorController::checkUnityAndRemix()
{
    const MusicDocument &song = m_state.pianoRollVM().document();
    const bool someSolo = std::any_of(song.tracks.cbegin(), song.tracks.cend(),
                                      [](const MusicTrack &t) { return t.isSolo && !t.isMuted; });
    for (const MusicTrack &track : song.tracks) {
        if (!m_state.trackVoiceWAVs().contains(track.id))
            continue;
        if (track.volume != 1.0 || track.pan != 0.0 || track.isMuted || (someSolo && !track.isSolo)) {
            m_state.scheduleVoiceRemix(0);
            return;
        }
    }
}

void EditorController::recordAIMixdownResult(const std::shared_ptr<AIMixdownJob> &job,
                                             bool success, const QString &outputFolder)
{
    if (!job)
        return;
    job->finished = true;
    job->succeeded = success;
    if (success) {
        job->wavPath = QDir(outputFolder).filePath(QStringLiteral("output.wav"));
    } else {
        job->wavPath.reset();
        if (!job->refusal)
            job->refusal = QStringLiteral("合成に失敗しました（合成の記録を見てください）");
    }
    if (m_state.aiMixdown == job)
        m_state.aiMixdown.reset();
}

} // namespace orvel
