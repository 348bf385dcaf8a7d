#pragma once

#include "model/music_document.h"

namespace orvel {

// What every import gets once its reader has returned, in this order: event
// ticks held inside the tick range, characters XML cannot carry (controls,
// unpaired surrogates, U+FFFE, U+FFFF) dropped from lyrics and names, the tempo-inside-note notices, and the sealing of every notice.
void runAfterImportPasses(MusicDocument &document);

} // namespace orvel
