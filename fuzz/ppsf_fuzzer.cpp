// Piapro Studio projects: a zip holding ppsf.json. Input that is not a zip
// is that member, packed into a project here (member_zip.h).
#include "document_invariants.h"
#include "fuzz_target.h"
#include "member_zip.h"
#include "route_input.h"

ORVEL_FUZZ_TARGET(ppsf)
{
    using namespace orvel::fuzz;
    const auto result = importBytes("score.ppsf", archiveOrMember(data, size, "ppsf.json"));
    checkImportResult(result);
    ORVEL_FUZZ_OUTCOME(describeImportResult(result));
}
