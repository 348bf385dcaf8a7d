// VOCALOID5 projects (zip holding JSON).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

ORVEL_FUZZ_TARGET(vpr)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.vpr", data, size));
}
