#pragma once

#include "model/music_document.h"

namespace orvel {

// What every import gets once its reader has returned, in this order: event
// ticks held inside the tick range, control characters dropped from lyrics
// and names, the tempo-inside-note notices, and the sealing of every notice.
void runAfterImportPasses(MusicDocument &document);

} // namespace orvel
