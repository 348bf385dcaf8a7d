#pragma once

#include "import/score_reader_route.h"

namespace orvel {

// The import dispatcher's entry for .vsqx files.
ScoreImportResult readVSQXScore(const ScoreReaderInput &input);

} // namespace orvel
