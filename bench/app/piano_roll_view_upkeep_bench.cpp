// One playhead step during playback as the main window's piano-roll view
// sees it: the player's new playhead mirrored into the editing model and
// the arrangement following it, on a 16-track song of 200,000 notes.
#include "app/piano_roll_view_upkeep.h"
#include "audio/midi_preview_player.h"
#include "editor/piano_roll_view_model.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <benchmark/benchmark.h>

#include <memory>

ORVEL_BENCH_TARGET(upkeepStep, "BM_UpkeepPlayheadStep", orvel::bench::atMost(20));

namespace orvel {
namespace {

// A player that only moves its playhead when told.
class SteppingPlayer : public MIDIPreviewPlayer {
  public:
    using MIDIPreviewPlayer::setPlayheadTick;
    using MIDIPreviewPlayer::setPlaying;
    void play(const MusicDocument &, int64_t, std::optional<int64_t>, std::optional<int64_t>,
              bool) override
    {
    }
    void stop() override {}
    void previewNote(int, int, double) override {}
    void applyMix(const MusicDocument &) override {}
};

void BM_UpkeepPlayheadStep(benchmark::State &state)
{
    PianoRollViewModel model(nullptr);
    model.setDocument(bench::plainSong(200'000, 16));
    model.arrangeViewportWidth = 1200;
    SteppingPlayer player;
    PianoRollViewUpkeep upkeep(nullptr, model, player);
    player.setPlaying(true);
    const int64_t end = model.document().endTick();
    int64_t tick = 0;
    for (auto _ : state) {
        // A display frame of playback at 120 bpm, 480 ppq: 16 ticks.
        tick = tick + 16 > end ? 0 : tick + 16;
        player.setPlayheadTick(tick);
    }
    benchmark::DoNotOptimize(model.arrangeScrollX());
    state.SetLabel("16 tracks, 200000 notes");
}
BENCHMARK(BM_UpkeepPlayheadStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orvel
