// OpenUtau projects (YAML).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

// Imports the input under the name "score.ustx" and checks the result.
ORVEL_FUZZ_TARGET(ustx)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.ustx", data, size));
}
