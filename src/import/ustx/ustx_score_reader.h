#pragma once

#include "import/score_reader_route.h"

namespace orvel {

// The import dispatcher's entry for OpenUtau projects (.ustx).
ScoreImportResult readUSTXScore(const ScoreReaderInput &input);

} // namespace orvel
