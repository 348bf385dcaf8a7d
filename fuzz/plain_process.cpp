// Process set-up for the bridge's harness: the bridge has no Qt and logs
// nothing on its own while it handles lines.
#include "fuzz_target.h"

namespace orvel::fuzz {

void prepareProcess() {}

} // namespace orvel::fuzz
