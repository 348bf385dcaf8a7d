#pragma once
// One clean-up sheet: the switches the user picks, the run's progress while
// it goes, then its report and the places left for the user to settle.
// Choosing → Running → Reported, never back: each opening of the clean-up
// window starts a new state. Main thread only.
#include "editor/cleanup/cleanup_run.h"
#include "model/validation_issue.h"
#include "validation/ambiguous_pattern.h"
#include "validation/cleanup_decision.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace orvel {

class CleanupPolicyStore;
class PianoRollViewModel;

class CleanupSheetState : public QObject {
    Q_OBJECT

public:
    enum class Phase { choosing, running, reported };

    // Policies are read and stored in `policies`.
    CleanupSheetState(PianoRollViewModel &model, CleanupPolicyStore &policies, QObject *parent = nullptr);
    // With the application's stored policies.
    explicit CleanupSheetState(PianoRollViewModel &model, QObject *parent = nullptr);

    PianoRollViewModel &model() const;
    CleanupPolicyStore &policies() const { return *m_policies; }

    Phase phase() const { return m_phase; }
    // Every switch on except the lone small tsu.
    const CleanupOptions &options() const { return m_options; }
    void setSwitch(CleanupSwitch option, bool on);

    double progress() const { return m_progress; }
    // The stage being run, in the interface language.
    const QString &currentStage() const { return m_currentStage; }

    // Choosing → Running, "準備中..." at 0; the run itself is someone
    // else's (runRequested). Nothing in any other phase.
    void requestRun();
    // The run's progress callback: the fraction and the stage's wording.
    void reportProgress(const QString &stageTitle, double fraction);
    // Running → Reported. The report is stamped with the song it was made on.
    void finish(CleanupReport report);

    const std::optional<CleanupReport> &report() const { return m_report; }

    // Another song has been opened since the report came: its fixes would
    // land in the wrong song, so suggestions are refused.
    bool reportIsStale() const;

    // Settles a pending issue with one of its suggestions: a track choice
    // only selects the track; any other fix is one undo step of the song.
    // Refused (false, the card stays) without a report or once the report
    // is stale.
    bool applyDecision(const ValidationIssue &issue, const ValidationIssue::Suggestion &suggestion);
    // Settles a pending issue without touching the song.
    void skipDecision(const ValidationIssue &issue);
    // Stores the standing choice for a pattern; the pending issue stays.
    void setPolicy(AmbiguousPattern pattern, CleanupDecision decision);

Q_SIGNALS:
    void runRequested();
    void progressChanged();
    void reportChanged();
    void pendingDecisionsChanged();

private:
    void removePending(const QUuid &issueID);

    QPointer<PianoRollViewModel> m_model;
    CleanupPolicyStore *m_policies;
    Phase m_phase = Phase::choosing;
    CleanupOptions m_options;
    double m_progress = 0;
    QString m_currentStage;
    std::optional<CleanupReport> m_report;
    int64_t m_reportSwapSeq = 0;
};

} // namespace orvel
