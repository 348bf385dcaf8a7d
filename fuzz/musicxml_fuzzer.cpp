// MusicXML, plain or compressed (.mxl bytes start with the zip signature).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

ORVEL_FUZZ_TARGET(musicxml)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("score.musicxml", data, size));
}
