#pragma once

#include "import/score_reader_route.h"

#include <QByteArray>

namespace orvel {

// Opens the program's own song file and reports every tempo, time signature
// and pitch that decoding had to repair.
ScoreImportResult readSongFile(const ScoreReaderInput &input);

} // namespace orvel
