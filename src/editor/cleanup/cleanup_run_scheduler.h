#pragma once
// Starts the clean-up runs the sheets ask for, a tenth of a second after the
// press so the sheet can show that it is working first. The run belongs to
// the scheduler, not to the sheet: a sheet replaced or closed in that tenth
// of a second does not cancel it (the song still gets the run's one undo
// step); only its report, with no sheet left to show it, is dropped.
// Main thread only.
#include "editor/cleanup/cleanup_run.h"

#include <QObject>

#include <functional>

namespace orvel {

class CleanupSheetState;
class PianoRollViewModel;

class CleanupRunScheduler : public QObject {
    Q_OBJECT

public:
    using RunFunction =
        std::function<CleanupReport(PianoRollViewModel &, const CleanupOptions &, const CleanupProgress &)>;

    static constexpr int kDelayMs = 100;

    // An empty function runs the clean-up with the application's policies.
    explicit CleanupRunScheduler(RunFunction run = {}, QObject *parent = nullptr);

    // Every runRequested() of the state schedules a run.
    void attach(CleanupSheetState &state);
    // One run of the state's model with its options, taken now: the switches
    // are locked while a run is pending, and the state may be gone when the
    // run starts.
    void schedule(CleanupSheetState &state);

    int pendingRuns() const { return m_pending; }

private:
    RunFunction m_run;
    int m_pending = 0;
};

} // namespace orvel
