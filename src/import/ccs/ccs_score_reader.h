#pragma once

#include "import/score_reader_route.h"

namespace orvel {

// The import dispatcher's entry for .ccs and .ccst files.
ScoreImportResult readCCSScore(const ScoreReaderInput &input);

} // namespace orvel
