#pragma once
// Which changes of the editing model the piano-roll canvas answers.
#include "editor/piano_roll_view_model.h"

namespace orvel {

// A property some layer of the canvas draws from: the song, the current
// track, zoom, scale assist and row collapse, selection, issue marks, the
// playhead and every synthesis result with its switch. A change repaints.
bool canvasDrawsProperty(PianoRollViewModel::Property property);

// A property the canvas's size (canvasWidth × canvasHeight) depends on: the
// song, the zoom, and what decides row collapse.
bool canvasSizeDependsOn(PianoRollViewModel::Property property);

} // namespace orvel
