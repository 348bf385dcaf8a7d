#pragma once

#include "import/score_reader_route.h"

#include <QByteArray>

namespace orvel {

// Opens the program's own song file and reports every tempo, time signature
// and pitch that decoding had to repair.
ScoreImportResult readSongFile(const ScoreReaderInput &input);

// Compares the stored tempos, time signatures and pitches in the file's
// bytes with the decoded song and records a notice place for every value
// decoding changed. Never fails: anything it cannot compare is skipped.
void reportAdjustedValues(const QByteArray &bytes, MusicDocument &document);

} // namespace orvel
