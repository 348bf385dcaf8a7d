#pragma once

#include "import/score_reader_route.h"

namespace orvel {

// The import dispatcher's entry for .tssln files.
ScoreImportResult readTSSLNScore(const ScoreReaderInput &input);

} // namespace orvel
