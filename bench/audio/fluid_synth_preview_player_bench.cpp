// Score playback of a 16-track song of 200,000 notes with 2,000 tempo
// changes through the preview player and the real FluidSynth: how long play()
// takes to have the event list ready for the render thread, and how much
// faster than real time the output renders it offline (a machine that
// renders 10 times faster than real time plays with room to spare).
#include "audio/audio_engine.h"
#include "audio/fluid_midi_synth.h"
#include "audio/fluid_synth_preview_player.h"
#include "audio/null_audio_output.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace orvel {
namespace {

constexpr int kNotes = 200'000;
constexpr int kTracks = 16;
constexpr int kTempoChanges = 2'000;
constexpr double kRenderSeconds = 10.0;

ORVEL_BENCH_TARGET(playReady, "BM_PreviewPlayReady/iterations:10", bench::atMost(50));
ORVEL_BENCH_TARGET(renderSpeed, "BM_PreviewPlaybackRender/iterations:3/real_time/times_real_time", bench::atLeast(10));

const MusicDocument &song()
{
    static const MusicDocument shared = [] {
        MusicDocument s = bench::plainSong(kNotes, kTracks);
        bench::addTempoChanges(s, kTempoChanges);
        return s;
    }();
    return shared;
}

// An output without a device, pulled by the benchmark itself.
std::shared_ptr<AudioEngine> offlineEngine()
{
    const auto never = [] { return 0.0; };
    return std::make_shared<AudioEngine>([] { return std::unique_ptr<AudioOutput>(); },
                                         std::make_unique<NullAudioOutput>(never, false), never);
}

void BM_PreviewPlayReady(benchmark::State &state)
{
    auto engine = offlineEngine();
    FluidSynthPreviewPlayer player({engine, {}, 60.0});
    player.previewNote(60, 1, 0.01); // set up before timing
    for (auto _ : state) {
        player.play(song(), 0, std::nullopt, std::nullopt, false);
        benchmark::DoNotOptimize(player.endTick());
    }
}
BENCHMARK(BM_PreviewPlayReady)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PreviewPlaybackRender(benchmark::State &state)
{
    if (!FluidMIDISynth::findSoundFont()) {
        state.SkipWithError("no SoundFont in /usr/share/sounds/sf2");
        return;
    }
    auto engine = offlineEngine();
    FluidSynthPreviewPlayer player({engine, {}, 60.0});
    std::vector<float> block(2 * AudioGraph::kMaxBlockFrames);
    const auto frames = static_cast<int64_t>(kRenderSeconds * engine->sampleRate());
    for (auto _ : state) {
        state.PauseTiming();
        player.play(song(), 0, std::nullopt, std::nullopt, false);
        state.ResumeTiming();
        for (int64_t done = 0; done < frames; done += AudioGraph::kMaxBlockFrames)
            engine->graph().render(block.data(), AudioGraph::kMaxBlockFrames);
    }
    state.counters["times_real_time"] = benchmark::Counter(
        kRenderSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreviewPlaybackRender)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace orvel
