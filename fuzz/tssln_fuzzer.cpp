// VoiSona / CeVIO AI solution files (a binary value tree).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

ORVEL_FUZZ_TARGET(tssln)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.tssln", data, size));
}
