// Piapro Studio projects (zip holding JSON).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

ORVEL_FUZZ_TARGET(ppsf)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.ppsf", data, size));
}
