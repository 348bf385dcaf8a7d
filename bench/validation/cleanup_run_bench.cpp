// Time for the automatic clean-up of a 16-track song with the default
// switches: the 20 passes, the check of the result and the write-back as
// one undo step. The user waits for it with the clean-up sheet open, on
// imports of up to 200,000 notes, so it must stay under a second and grow
// linearly with the song.
#include "editor/cleanup/cleanup_run.h"
#include "editor/piano_roll_view_model.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"
#include "support/scaling_ratio.h"
#include "validation/cleanup_policy_store.h"
#include "validation/voice_range.h"

#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// The validator's song with what imports from other editors bring along:
// UTAU rests and strength marks, half-width kana, a kana reading in
// brackets and a duplicate tempo every 960 notes' worth of time. The
// validator's song already has kanji, lone marks, multi-syllable lyrics and
// chords.
orvel::MusicDocument cleanupSong(int noteCount)
{
    static const char *const extras[] = {"R", "ｶﾞ", "あ強", "ﾀﾞ", "桜(さくら)", "%ら"};
    orvel::MusicDocument song = orvel::bench::variedSong(noteCount);
    for (orvel::MusicTrack &track : song.tracks) {
        for (qsizetype i = 13; i < track.notes.size(); i += 17)
            track.notes[i].lyric = QString::fromUtf8(extras[(i / 17) % 6]);
    }
    const int64_t end = song.endTick();
    for (int64_t tick = 0; tick < end; tick += 960 * 480)
        song.tempoMap.append({tick, 120.0});
    return song;
}

struct CleanupBench {
    QTemporaryDir folder;
    std::unique_ptr<orvel::CleanupPolicyStore> policies;

    CleanupBench()
    {
        orvel::VoiceRange::configure(QString(), QString());
        policies = std::make_unique<orvel::CleanupPolicyStore>(std::make_shared<QSettings>(
            folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat));
    }

    // Seconds for one run on a fresh model holding `song`.
    double timeRun(const orvel::MusicDocument &song)
    {
        orvel::PianoRollViewModel model(nullptr);
        model.setDocument(song);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(orvel::runCleanup(model, orvel::CleanupOptions{}, {}, *policies));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_CleanupRun(benchmark::State &state)
{
    CleanupBench bench;
    const orvel::MusicDocument song = cleanupSong(static_cast<int>(state.range(0)));
    std::unique_ptr<orvel::PianoRollViewModel> model;
    for (auto _ : state) {
        // The last run's model and its undo step are freed outside the timing.
        state.PauseTiming();
        model = std::make_unique<orvel::PianoRollViewModel>(nullptr);
        model->setDocument(song);
        state.ResumeTiming();
        benchmark::DoNotOptimize(orvel::runCleanup(*model, orvel::CleanupOptions{}, {}, *bench.policies));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CleanupRun)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
ORVEL_BENCH_TARGET(cleanupRun200k, "BM_CleanupRun/200000", orvel::bench::atMost(1000));

// The time for 200,000 notes over the time for 20,000, the sizes run in turn.
void BM_CleanupRunScaling(benchmark::State &state)
{
    CleanupBench bench;
    const orvel::MusicDocument small = cleanupSong(20000);
    const orvel::MusicDocument large = cleanupSong(200000);
    std::vector<double> smallMs, largeMs;
    for (auto _ : state) {
        smallMs.push_back(bench.timeRun(small) * 1000);
        largeMs.push_back(bench.timeRun(large) * 1000);
    }
    orvel::bench::setScalingCounters(state, smallMs, largeMs);
}
BENCHMARK(BM_CleanupRunScaling)->Iterations(15)->Unit(benchmark::kMillisecond);
ORVEL_BENCH_TARGET(cleanupRunRatio, "BM_CleanupRunScaling/iterations:15/ratio_200000_to_20000",
                   orvel::bench::atMost(12));

} // namespace
