#pragma once

#include <functional>
#include <memory>

namespace orvel {

class SingleInstance;
class TerminationSignals;

// The program's last steps once its event loop has ended, in this order:
// the termination signals' grace is kept through the rest of the quit; the
// picture decodes under way are waited for, however long they take; the
// program's own objects go (`teardown`); a song read the quit called off
// is waited for to its next record; the tasks on Qt's global pool not
// yet begun are dropped and those under way, which outlive the objects
// that started them, are waited for; the files such work staged, to be
// named on the main thread that no longer runs, are removed
// (`StagedLeftovers`); then the single-instance socket (or the lock held in
// its place) is given up, and the next start runs. Until then a start is
// told Orvel is not responding instead of running beside this process on
// the same home. A signal past the grace still ends the program at once.
void endProgram(std::unique_ptr<TerminationSignals> termination,
                std::unique_ptr<SingleInstance> instance, const std::function<void()> &teardown);

} // namespace orvel
