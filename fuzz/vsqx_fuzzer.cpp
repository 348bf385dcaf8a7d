// VOCALOID3/4 projects (XML).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

// Imports the input under the name "score.vsqx" and checks the result.
ORVEL_FUZZ_TARGET(vsqx)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.vsqx", data, size));
}
