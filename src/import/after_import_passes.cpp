#include "import/after_import_passes.h"

#include "model/ticks.h"

namespace orvel {

namespace {

// Notes are held to the tick range by their constructor; tempo and metre
// events come straight from the readers, so they are held here.
void clampEventTicks(MusicDocument &document)
{
    for (TempoEvent &event : document.tempoMap)
        event.tick = clampTick(event.tick);
    for (TimeSignatureEvent &event : document.timeSignatures)
        event.tick = clampTick(event.tick);
    for (KeySignatureEvent &event : document.keySignatures)
        event.tick = clampTick(event.tick);
}

} // namespace

void runAfterImportPasses(MusicDocument &document)
{
    clampEventTicks(document);
}

} // namespace orvel
