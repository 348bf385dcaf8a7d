#pragma once
// What every import promises about the song it hands the editor, whatever
// the file held.
#include "import/score_import_result.h"
#include "model/music_document.h"

#include <string>

namespace orvel::fuzz {

// Every note's tick and duration within the tick range, every tempo finite
// and within 1...1000 bpm, ticks per quarter at least 1.
void checkImportedDocument(const MusicDocument &document);

// Exactly one of song and error; the error can be described, the song holds
// to checkImportedDocument.
void checkImportResult(const ScoreImportResult &result);

// "song: 2 tracks, 14 notes", or "error: " and the message's key.
std::string describeImportResult(const ScoreImportResult &result);

} // namespace orvel::fuzz
