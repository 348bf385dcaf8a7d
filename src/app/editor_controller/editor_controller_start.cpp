// The start of every mixdown of the editor: what is to be sung, the checks
// in their fixed order, the offer to save, the re-checks after it, and the
// wrapper that serves the AI channel's requests. Every refusal goes through
// one report, so an AI request gets its answer in its job and a user's
// request an alert.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "editor/synthesis_results/left_out_tracks_line.h"
#include "editor/synthesis_results/mixdown_output_names.h"
#include "editor/piano_roll_view_model.h"
#include "editor/unsung_edits_question.h"
#include "synthesis/neutrino_engine.h"

#include <QPointer>
#include <QSet>

namespace orvel {
bool EditorController::refusalGoesToAIJob() const
{
    const std::shared_ptr<AIMixdownJob> &job = m_state.aiMixdown;
    // Once the job's own run is going, a new refusal answers some other request and belongs in an
    // alert. The started mark is set only after startSynthesis returns, so problems met during the
    // start still reach the job.
    return job && !(job->started && m_state.isSynthesizing());
}

void EditorController::reportSynthesisProblem(const QString &message)
{
    if (refusalGoesToAIJob()) {
        // A later refusal replaces an earlier one: the job holds a single reason.
        m_state.aiMixdown->refusal = message;
        return;
    }
    showSynthesisError(message);
}

QString EditorController::noNEUTRINOFolderMessage()
{
    // The settings shortcut as this platform writes it.
    return text("NEUTRINOフォルダが設定されていません。上帯の歯車（設定）か、メニュー「Orvel」→"
                "「設定…」（Ctrl+,）から指定してください。");
}

// The missing folder is recognised by comparing texts, so the reason has to arrive here exactly as
// noNEUTRINOFolderReason gives it.
void EditorController::reportMixdownRefusal(const QString &reason)
{
    // The preflight names the missing folder only when nothing before it
    // (the home panel, a run) stands in the way.
    if (reason == AppState::noNEUTRINOFolderReason())
        reportNoNEUTRINOFolder(reason);
    else
        reportSynthesisProblem(reason);
}

void EditorController::reportNoNEUTRINOFolder(const QString &aiWords)
{
    // The one refusal mended in another window: the user's alert leads there.
    if (refusalGoesToAIJob())
        reportSynthesisProblem(aiWords);
    else
        setShowNEUTRINOFolderAlert(true);
}

// Reports its own refusal, so the caller only has to stop on false; a second report there would
// tell the user twice.
bool EditorController::checkNEUTRINOFolder()
{
    using Kind = NEUTRINOInstallationFinder::ConfiguredPathHealth::Kind;
    const NEUTRINOInstallationFinder::ConfiguredPathHealth health =
        m_env.neutrinoHealth(m_state.config().neutrinoDirectory);
    switch (health.kind) {
    case Kind::Ok:
        return true;
    case Kind::NotConfigured:
        reportNoNEUTRINOFolder(noNEUTRINOFolderMessage());
        return false;
    case Kind::BrokenNoAlternative:
        reportSynthesisProblem(health.detail);
        return false;
    case Kind::BrokenWithAlternative:
        reportSynthesisProblem(
            health.detail + QStringLiteral("\n\n") +
            text("使える NEUTRINO が別の場所に見つかりました。「設定」でこちらへ切り替えてくださ"
                 "い：") +
            QLatin1Char('\n') + health.alternative);
        return false;
    }
    // Each listed kind returns inside the switch; this line serves only a value outside them.
    return false;
}

// Checks each distinct voice once and stops at the first one missing. With track voices "A", none
// and "A" and "B" selected in the settings, it looks up A and B and skips the third track.
bool EditorController::checkVoiceModels(const MusicDocument &document,
                                        const QList<qsizetype> &trackIndices)
{
    const NEUTRINOConfig &config = m_state.config();
    QSet<QString> seen;
    for (qsizetype index : trackIndices) {
        if (index < 0 || index >= document.tracks.size())
            continue;
        const QString &own = document.tracks[index].characterName;
        // The same choice runSynthesis makes for a single track: the track's own voice first, then
        // the selected one. The two must agree, or the voice checked would not be the one sung.
        const QString voice = own.isEmpty() ? config.selectedCharacterName : own;
        if (voice.isEmpty() || seen.contains(voice))
            continue;
        seen.insert(voice);
        // A voice becomes a path inside the NEUTRINO folder only when it
        // names one of the folders listed in its model folder: names come
        // from imported files and the AI channel.
        if (!NEUTRINOEngine::isListedModelFolder(config.neutrinoDirectory, voice)) {
            reportSynthesisProblem(localizedFormat(
                QStringLiteral(
                    "キャラモデル「%@」が NEUTRINO/model/ に見つかりません。設定を確認してください。"),
                voice));
            return false;
        }
    }
    return true;
}

// Always returns a text, which lets runStillWanted dereference it unchecked. The fallback covers a
// run in progress for which the state gives no reason of its own.
std::optional<QString> EditorController::startRefusal(MixdownKind kind) const
{
    if (std::optional<QString> reason = m_state.mixdownUnavailableReason(kind))
        return reason;
    return text("現在合成中です。完了をお待ちください。");
}

void EditorController::startSynthesis(MixdownKind kind)
{
    // A score file brings its own music, so none of the checks below on the editor's song apply
    // here.
    if (kind == MixdownKind::fromFile) {
        mixdownFromMusicXMLFile();
        return;
    }
    if (const std::optional<QString> reason = m_state.mixdownUnavailableReason(kind)) {
        reportMixdownRefusal(*reason);
        return;
    }
    PianoRollViewModel &vm = m_state.pianoRollVM();
    // Read before the first question: taken later, a song that came in during a question would
    // pass for the one the user asked to sing.
    const int64_t swapSeq = vm.documentSwapSeq();
    const int64_t loopStart = vm.loopStartTick();
    const int64_t loopEnd = vm.loopEndTick();
    // The song as it is now is what gets sung, whatever is edited while the
    // questions below are open.
    const MusicDocument document =
        isRange(kind) ? vm.document().excerpt(loopStart, loopEnd) : vm.document();
    // These indices belong to the copy, not to the live song, whose tracks may change while a
    // question is open.
    const QList<qsizetype> tracks =
        document.synthesisTrackIndices(isSelectedTrackOnly(kind), vm.currentTrackIndex());
    if (tracks.isEmpty()) {
        reportSynthesisProblem(text("⚠ ピアノロールに音符がありません"));
        return;
    }
    // The order matters: the voice check looks inside the NEUTRINO folder, so the folder is
    // checked first. Each check reports for itself and the first failure ends the chain, so one
    // message appears.
    if (!checkNEUTRINOFolder() || !checkVoiceModels(document, tracks) ||
        !passesSynthesisGate(document, tracks))
        return;
    // Worked out before the questions, because the current track may be another one once they are
    // answered.
    const QList<qsizetype> leftOut =
        document.leftOutTrackIndices(isSelectedTrackOnly(kind), vm.currentTrackIndex());

    switch (confirmReplacingUnsungEdits()) {
    case UnsungEditsAnswer::cancel:
        return;
    case UnsungEditsAnswer::singEdits:
        // Singing the edits re-synthesises the existing take through startRevocode; the copy and
        // the chosen tracks are dropped.
        if (runStillWanted(kind, swapSeq))
            startRevocode();
        return;
    case UnsungEditsAnswer::singFromScore:
        break;
    }
    if (!runStillWanted(kind, swapSeq))
        return;
    // An AI request goes on without this question, as nobody may be at the window to answer.
    // Saving does not alter what is sung, since the copy was taken earlier.
    if (vm.isDirty() && !m_state.aiMixdown) {
        const QString informative = text("合成の前に曲を保存しますか？") + QLatin1Char('\n') +
                                    text("保存しないで合成すると、合成結果が現在の編集内容と一致"
                                         "しなくなる可能性があります。");
        if (!askToSaveFirst(informative, text("保存して合成"), text("保存せず合成")))
            return;
    }
    if (!runStillWanted(kind, swapSeq))
        return;

    QStringList notices;
    // Only a notice for the log: muted tracks do not stop the run here.
    if (document.allNoteTracksMuted())
        notices.append(
            text("⚠ 全部のトラックが消音です。歌わせるトラックの消音を外してください。"));
    const std::optional<QString> leftOutLine = leftOutTracksLine(document, leftOut);
    if (leftOutLine)
        notices.append(*leftOutLine);
    if (const std::shared_ptr<AIMixdownJob> &job = m_state.aiMixdown) {
        // Emptied first, so the job lists only what this start leaves out.
        job->notSung.clear();
        for (qsizetype index : leftOut)
            job->notSung.append({index, document.tracks[index].name});
    }
    // Uses the loop bounds read at the start, so the names match the excerpt even if the loop was
    // moved meanwhile.
    const MixdownOutputNames names = mixdownOutputNames(document, kind, tracks, loopStart, loopEnd);
    runSynthesis(document, kind, tracks, notices, names.label, names.folderSuffix, leftOutLine);
}

bool EditorController::passesSynthesisGate(const MusicDocument &document,
                                           const QList<qsizetype> &tracks)
{
    const QList<SynthesisGate::Problem> problems = SynthesisGate::check(document, tracks);
    if (problems.isEmpty())
        return true;
    if (const std::shared_ptr<AIMixdownJob> job = m_state.aiMixdown) {
        // The AI client reads Japanese whatever the interface language.
        job->refusal =
            QStringLiteral("NEUTRINO が歌えない所が ") + QString::number(problems.size()) +
            QStringLiteral(" 個あります（合成の前の関所）。issues.list で見て直してください");
    } else if (presentSynthesisStop) {
        // The stop window is a callback that may be unset; the plain summary then takes its place.
        presentSynthesisStop(problems, true, synthesisLogSink());
    } else {
        reportSynthesisProblem(SynthesisGate::summary(problems));
    }
    return false;
}

// Reports why the start is off before returning false, so callers just return.
bool EditorController::runStillWanted(MixdownKind kind, int64_t swapSeq)
{
    // A question ran a modal loop: a run may have started, or another song
    // come in, meanwhile.
    if (m_state.isSynthesizing()) {
        reportSynthesisProblem(*startRefusal(kind));
        return false;
    }
    if (m_state.pianoRollVM().documentSwapSeq() != swapSeq) {
        reportSynthesisProblem(text(
            "確かめの窓の間に、エディタの曲が替わりました。合成は始めていません。今の曲で合成する時"
            "は、もう一度ミックスダウンしてください。"));
        return false;
    }
    return true;
}

EditorController::UnsungEditsAnswer EditorController::confirmReplacingUnsungEdits()
{
    PianoRollViewModel &vm = m_state.pianoRollVM();
    const PianoRollViewModel::UnsungEdits unsung = vm.unsungEdits();
    if (!unsung.any())
        return UnsungEditsAnswer::singFromScore;
    if (const std::shared_ptr<AIMixdownJob> &job = m_state.aiMixdown) {
        // The job's replaceEdits flag stands in for the answer a user would give; without it the
        // unsung edits are kept and the job is refused.
        if (job->replaceEdits)
            return UnsungEditsAnswer::singFromScore;
        job->refusal = UnsungEditsQuestion::refusal(unsung, UnsungEditsQuestion::Road::run);
        return UnsungEditsAnswer::cancel;
    }
    switch (UnsungEditsQuestion::ask(m_prompts, vm, unsung, UnsungEditsQuestion::Road::run)) {
    case UnsungEditsQuestion::Answer::singEdits:
        return UnsungEditsAnswer::singEdits;
    case UnsungEditsQuestion::Answer::goOn:
        return UnsungEditsAnswer::singFromScore;
    case UnsungEditsQuestion::Answer::cancel:
        break;
    }
    return UnsungEditsAnswer::cancel;
}

void EditorController::runMixdownForAI(const std::shared_ptr<AIMixdownJob> &job)
{
    if (!job)
        return;
    if (job->kind == MixdownKind::fromFile) {
        job->refusal = QStringLiteral("ファイルからの合成は AI からは始められません");
        return;
    }
    // Checked before the job takes the shared slot, so a request arriving during a run cannot push
    // out the job that run reports to.
    if (m_state.isSynthesizing()) {
        job->refusal = startRefusal(job->kind);
        return;
    }
    // Has to be set before startSynthesis, whose questions and reports look here to see whom they
    // answer.
    m_state.aiMixdown = job;
    startSynthesis(job->kind);
    if (m_state.isSynthesizing()) {
        // A refusal while a run is going means that run is not this job's, so the job is not
        // marked started and gives up the slot.
        job->started = !job->refusal.has_value();
        if (job->refusal && m_state.aiMixdown == job)
            m_state.aiMixdown.reset();
        return;
    }
    job->started = false;
    // A start that ended without a reason still gets an answer for the client.
    if (!job->refusal)
        job->refusal = QStringLiteral("合成を始められませんでした");
    // The slot is cleared only while it still holds this job; another job there stays untouched.
    if (m_state.aiMixdown == job)
        m_state.aiMixdown.reset();
}

} // namespace orvel
