// Standard MIDI files (also .kar, .rmi).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

ORVEL_FUZZ_TARGET(midi)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.mid", data, size));
}
