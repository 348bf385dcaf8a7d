#pragma once

#include "import/score_reader_route.h"

namespace orvel {

// The import entry's reader for .ust files: the file's bytes in, the song or
// the UST reader's own error out (the note limit as the shared error).
ScoreImportResult readUSTScore(const ScoreReaderInput &input);

} // namespace orvel
