/*
 * Holds the state of one clean-up sheet and moves it through its phases. requestRun() only
 * announces the run; whoever performs it calls back through reportProgress() and finish(). From
 * then on the pending decisions are settled one by one, as long as the model still holds the song
 * the report was made on, which is checked by comparing swap numbers.
 */
#include "editor/cleanup/cleanup_sheet_state.h"

#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "validation/cleanup_label_wording.h"
#include "validation/cleanup_policy_store.h"

namespace orvel {

CleanupSheetState::CleanupSheetState(PianoRollViewModel &model, CleanupPolicyStore &policies, QObject *parent)
    : QObject(parent), m_model(&model), m_policies(&policies),
      m_currentStage(AppLanguage::shared().localized(QStringLiteral("待機中")))
{
}

CleanupSheetState::CleanupSheetState(PianoRollViewModel &model, QObject *parent)
    : CleanupSheetState(model, CleanupPolicyStore::shared(), parent)
{
}

// The model must still exist, as the guarded pointer is followed without a check.
PianoRollViewModel &CleanupSheetState::model() const
{
    return *m_model;
}

void CleanupSheetState::setSwitch(CleanupSwitch option, bool on)
{
    if (m_phase == Phase::choosing)
        m_options.setOn(option, on);
}

void CleanupSheetState::requestRun()
{
    if (m_phase != Phase::choosing)
        return;
    // Phase and progress are set before the signals, so listeners see the running state and a
    // second request made from one of them is ignored.
    m_phase = Phase::running;
    m_progress = 0;
    m_currentStage = AppLanguage::shared().localized(QStringLiteral("準備中..."));
    Q_EMIT progressChanged();
    Q_EMIT runRequested();
}

void CleanupSheetState::reportProgress(const QString &stageTitle, double fraction)
{
    m_progress = fraction;
    m_currentStage = localizedCleanupLabel(stageTitle);
    Q_EMIT progressChanged();
}

void CleanupSheetState::finish(CleanupReport report)
{
    if (m_phase == Phase::reported)
        return;
    m_phase = Phase::reported;
    // The number is taken now, at the end of the run, and a later difference marks the report as
    // stale.
    m_reportSwapSeq = m_model ? m_model->documentSwapSeq() : 0;
    m_report = std::move(report);
    // The phase has no signal of its own, so both are sent to let listeners notice the change.
    Q_EMIT progressChanged();
    Q_EMIT reportChanged();
}

bool CleanupSheetState::reportIsStale() const
{
    // Without a report nothing is stale; with one, a destroyed model counts as stale.
    return m_report && (!m_model || m_model->documentSwapSeq() != m_reportSwapSeq);
}

bool CleanupSheetState::applyDecision(const ValidationIssue &issue, const ValidationIssue::Suggestion &suggestion)
{
    // This check also guarantees that m_model is not null below.
    if (!m_report || reportIsStale())
        return false;
    if (const auto *select = suggestion.action.as<SuggestionAction::SelectTrack>())
        m_model->selectTrack(select->trackID);
    else
        m_model->applyIssueSuggestion(issue, suggestion);
    m_model->refreshNoteIssues();
    removePending(issue.id);
    return true;
}

void CleanupSheetState::skipDecision(const ValidationIssue &issue)
{
    if (m_report)
        removePending(issue.id);
}

void CleanupSheetState::setPolicy(AmbiguousPattern pattern, CleanupDecision decision)
{
    m_policies->set(decision, pattern);
}

void CleanupSheetState::removePending(const QUuid &issueID)
{
    const qsizetype removed = m_report->pendingDecisions.removeIf(
        [&](const ValidationIssue &pending) { return pending.id == issueID; });
    // Skipping an issue that is no longer pending stays silent.
    if (removed > 0)
        Q_EMIT pendingDecisionsChanged();
}

} // namespace orvel
