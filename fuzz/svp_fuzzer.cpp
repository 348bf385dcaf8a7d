// Synthesizer V projects (JSON).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

// Imports the input as "score.svp" and checks whatever result comes back.
ORVEL_FUZZ_TARGET(svp)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.svp", data, size));
}
