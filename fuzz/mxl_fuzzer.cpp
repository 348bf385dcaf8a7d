// Compressed MusicXML (.mxl): a zip whose container names the score member.
// Input that is not a zip is the score, packed here beside a container that
// points at it (member_zip.h); the plain text reader has its own harness,
// musicxml.
#include "document_invariants.h"
#include "fuzz_target.h"
#include "member_zip.h"
#include "route_input.h"

namespace {

const QByteArray kContainer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<container><rootfiles>"
                              "<rootfile full-path=\"score.musicxml\"/>"
                              "</rootfiles></container>\n";

} // namespace

ORVEL_FUZZ_TARGET(mxl)
{
    using namespace orvel::fuzz;
    const auto result =
        importBytes("score.mxl", archiveOrMember(data, size, "score.musicxml",
                                                 {{"META-INF/container.xml", kContainer}}));
    checkImportResult(result);
    ORVEL_FUZZ_OUTCOME(describeImportResult(result));
}
