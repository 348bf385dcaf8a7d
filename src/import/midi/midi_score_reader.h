#pragma once

#include "import/score_reader_route.h"

namespace orvel {

// The import dispatcher's entry for standard MIDI files (.mid, .midi, .kar,
// .smf and RIFF .rmi): the karaoke flag is set for .kar, and the reader's
// errors are handed on as the dispatcher's.
ScoreImportResult readMIDIScore(const ScoreReaderInput &input);

} // namespace orvel
