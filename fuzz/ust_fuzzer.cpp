// UTAU projects (INI-like sections, legacy encodings).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

ORVEL_FUZZ_TARGET(ust)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.ust", data, size));
}
