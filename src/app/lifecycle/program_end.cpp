/*
 * Runs the quit's last steps in one fixed order, so the single-instance claim is given up only
 * after the waits and the removal of staged files.
 */
#include "app/lifecycle/program_end.h"

#include "app/background_task.h"
#include "app/picture_decode_pool.h"
#include "app/single_instance.h"
#include "app/song_read/song_read.h"
#include "app/lifecycle/staged_leftovers.h"
#include "app/lifecycle/termination_signals.h"

namespace orvel {

void endProgram(std::unique_ptr<TerminationSignals> termination,
                std::unique_ptr<SingleInstance> instance, const std::function<void()> &teardown)
{
    TerminationSignals::keepThroughTeardown(std::move(termination));
    PictureDecodePool::finishUnderWay();
    if (teardown)
        teardown();
    // A read the quit called off leaves at its next record.
    SongRead::finishUnderWay();
    finishBackgroundWorkUnderWay();
    // Has to follow the wait above: a task still running could write its staged file after the
    // removal.
    StagedLeftovers::removeHeld();
    instance.reset();
}

} // namespace orvel
