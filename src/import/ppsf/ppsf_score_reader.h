#pragma once

#include "import/score_reader_route.h"

namespace orvel {

// The import dispatcher's entry for .ppsf files: it is handed the archive's
// "ppsf.json" member when that could be unpacked, else the whole file, whose
// failure the reader then names.
ScoreImportResult readPiaproStudioProject(const ScoreReaderInput &input);

} // namespace orvel
