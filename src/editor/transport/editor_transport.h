#pragma once

#include <cstdint>

namespace orvel {

class MIDIPreviewPlayer;
struct MusicDocument;
class PianoRollViewModel;

// Playback and playhead moves shared by the transport strip, the time ruler
// and the editor's key map, so a button and its key always agree.
namespace EditorTransport {

// Plays the song from `tick`; inside an active loop playback stays in the
// loop, starting at its start when `tick` lies outside it.
void playFromTick(PianoRollViewModel &model, MIDIPreviewPlayer &player, int64_t tick);

// Moves the playhead (never below 0); a playing player goes on from there,
// a stopped one stays stopped.
void seekPlayhead(PianoRollViewModel &model, MIDIPreviewPlayer &player, int64_t tick);

// Stops when playing, else plays from the playhead.
void togglePlayback(PianoRollViewModel &model, MIDIPreviewPlayer &player);

// How far the bar step goes: 8 bars past the last note, at least 16 bars.
// Saturates within the tick range, whatever ppq the song carries.
int64_t barStepLimit(int64_t ticksPerBar, int64_t endTick);
int64_t previousBarTick(int64_t playhead, int64_t ticksPerBar);
int64_t nextBarTick(int64_t playhead, int64_t ticksPerBar, int64_t endTick);

// One bar back or on (direction < 0 or > 0); a playing player starts again
// from the new playhead.
void stepBar(PianoRollViewModel &model, MIDIPreviewPlayer &player, int direction);

// The Home key: tick 0, playback goes on from there.
void goToStart(PianoRollViewModel &model, MIDIPreviewPlayer &player);

// The strip's go-to-start button: stops, then the loop start while a loop
// is active, else tick 0.
void stopAndGoToStart(PianoRollViewModel &model, MIDIPreviewPlayer &player);

} // namespace EditorTransport

} // namespace orvel
