/*
 * Moves the playhead and starts, restarts or stops the preview player in step with it. The
 * playhead lives in the model, and a restart reads it back from there, so each move stores the new
 * tick before asking for the restart. Starts go through playFromTick, which is where an active
 * loop is applied. The bar arithmetic is kept in separate functions that depend on their arguments
 * alone and saturate instead of overflowing.
 */
#include "editor/transport/editor_transport.h"

#include "audio/midi_preview_player.h"
#include "base/checked_arithmetic.h"
#include "editor/piano_roll_view_model.h"
#include "model/ticks.h"

#include <algorithm>
#include <optional>

namespace orvel::EditorTransport {

namespace {

int64_t inTickRange(int64_t tick)
{
    return std::clamp<int64_t>(tick, 0, tickCeiling);
}

// Calls play again on the running player without stopping it first; a stopped player is left
// alone.
void restartIfPlaying(PianoRollViewModel &model, MIDIPreviewPlayer &player)
{
    if (player.isPlaying())
        playFromTick(model, player, model.playheadTick());
}

} // namespace

void playFromTick(PianoRollViewModel &model, MIDIPreviewPlayer &player, int64_t tick)
{
    int64_t start = tick;
    std::optional<int64_t> loopStart;
    std::optional<int64_t> loopEnd;
    if (model.isLoopActive()) {
        loopStart = model.loopStartTick();
        loopEnd = model.loopEndTick();
        // The loop end is exclusive: in a loop from 960 to 1920, tick 1919 plays from where it is
        // and 1920 goes to 960. Only the starting tick is adjusted here, not the model's playhead.
        if (tick < *loopStart || tick >= *loopEnd)
            start = *loopStart;
    }
    player.play(model.document(), start, loopStart, loopEnd, false);
}

void seekPlayhead(PianoRollViewModel &model, MIDIPreviewPlayer &player, int64_t tick)
{
    model.setPlayheadTick(std::max<int64_t>(tick, 0));
    restartIfPlaying(model, player);
}

void togglePlayback(PianoRollViewModel &model, MIDIPreviewPlayer &player)
{
    if (player.isPlaying())
        player.stop();
    else
        playFromTick(model, player, model.playheadTick());
}

int64_t barStepLimit(int64_t ticksPerBar, int64_t endTick)
{
    const int64_t bar = std::max<int64_t>(ticksPerBar, 1);
    const int64_t sixteenBars = saturatingMul(16, bar);
    // With 1920 ticks per bar and the song ending at 19200, this is 19200 + 15360 = 34560, which
    // beats the 16 bars of 30720. An empty song gets 30720.
    const int64_t pastEnd = saturatingAdd(std::max<int64_t>(endTick, 0), saturatingMul(8, bar));
    return inTickRange(std::max(sixteenBars, pastEnd));
}

int64_t previousBarTick(int64_t playhead, int64_t ticksPerBar)
{
    // Steps by one bar's length, not to the nearest bar line: from 2000 with bars of 1920 it lands
    // on 80. A bar length below 1 counts as 1, so the step never stalls or reverses.
    return std::max<int64_t>(saturatingSub(playhead, std::max<int64_t>(ticksPerBar, 1)), 0);
}

int64_t nextBarTick(int64_t playhead, int64_t ticksPerBar, int64_t endTick)
{
    const int64_t bar = std::max<int64_t>(ticksPerBar, 1);
    return std::min(saturatingAdd(playhead, bar), barStepLimit(bar, endTick));
}

void stepBar(PianoRollViewModel &model, MIDIPreviewPlayer &player, int direction)
{
    if (direction == 0)
        return;
    const MusicDocument &song = model.document();
    const int64_t playhead = model.playheadTick();
    const int64_t bar = song.ticksPerBar();
    model.setPlayheadTick(direction < 0 ? previousBarTick(playhead, bar)
                                        : nextBarTick(playhead, bar, song.endTick()));
    restartIfPlaying(model, player);
}

void goToStart(PianoRollViewModel &model, MIDIPreviewPlayer &player)
{
    model.setPlayheadTick(0);
    restartIfPlaying(model, player);
}

void stopAndGoToStart(PianoRollViewModel &model, MIDIPreviewPlayer &player)
{
    // Playback ends here, so unlike goToStart there is no restart after the playhead moves.
    player.stop();
    model.setPlayheadTick(model.isLoopActive() ? model.loopStartTick() : 0);
}

} // namespace orvel::EditorTransport
