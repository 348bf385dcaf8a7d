#pragma once

#include <memory>

namespace orvel {

class SingleInstance;
class TerminationSignals;

// The program's last steps once its event loop has ended, in this order:
// the termination signals' grace is kept through the rest of the quit; the
// picture decodes under way are waited for, however long they take, while
// the program still holds its single-instance socket, so a start meanwhile
// is told Orvel is not responding instead of running beside it on the same
// home; then the socket (or the lock held in its place) is given up, and the
// next start runs. A signal past the grace still ends the program at once.
void endProgram(std::unique_ptr<TerminationSignals> termination,
                std::unique_ptr<SingleInstance> instance);

} // namespace orvel
