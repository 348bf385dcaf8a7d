#pragma once

#include "import/score_reader_route.h"

namespace orvel {

// The import dispatcher's entry for .vpr archives (their member Project/sequence.json).
ScoreImportResult readVPRScore(const ScoreReaderInput &input);

} // namespace orvel
