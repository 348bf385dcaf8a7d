#pragma once

#include "import/score_reader_route.h"

namespace orvel {

// The import dispatcher's entry for .svp files: the reader's song, or its
// error in the dispatcher's form.
ScoreImportResult readSynthesizerVProject(const ScoreReaderInput &input);

} // namespace orvel
