// CeVIO project and track files (XML).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

ORVEL_FUZZ_TARGET(ccs)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.ccs", data, size));
}
