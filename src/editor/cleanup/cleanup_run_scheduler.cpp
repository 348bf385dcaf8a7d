/*
 * Runs a clean-up a short delay after a sheet requests it. schedule() copies the options and keeps
 * guarded pointers to sheet and model, because either may be destroyed before the timer fires.
 * Progress and the report go back to the sheet only if it still exists.
 */
#include "editor/cleanup/cleanup_run_scheduler.h"

#include "editor/cleanup/cleanup_sheet_state.h"
#include "editor/piano_roll_view_model.h"

#include <QPointer>
#include <QTimer>

namespace orvel {

CleanupRunScheduler::CleanupRunScheduler(RunFunction run, QObject *parent) : QObject(parent), m_run(std::move(run))
{
    if (!m_run) {
        m_run = [](PianoRollViewModel &model, const CleanupOptions &options, const CleanupProgress &progress) {
            return runCleanup(model, options, progress);
        };
    }
}

void CleanupRunScheduler::attach(CleanupSheetState &state)
{
    connect(&state, &CleanupSheetState::runRequested, this, [this, target = &state] { schedule(*target); });
}

void CleanupRunScheduler::schedule(CleanupSheetState &state)
{
    QPointer<CleanupSheetState> target(&state);
    QPointer<PianoRollViewModel> model(&state.model());
    const CleanupOptions options = state.options();
    ++m_pending;
    // Passing this as the context drops the call if the scheduler is destroyed first.
    QTimer::singleShot(kDelayMs, this, [this, target, model, options] {
        // Counted down before the run, so pendingRuns() covers waiting runs and not the one
        // executing.
        --m_pending;
        if (!model)
            return;
        CleanupReport report = m_run(*model, options, [target](const QString &stage, double fraction) {
            if (target)
                target->reportProgress(stage, fraction);
        });
        if (target)
            target->finish(std::move(report));
    });
}

} // namespace orvel
