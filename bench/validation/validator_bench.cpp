// Time for the whole score check of a 16-track song. The editor runs it
// after every edit the check reads (off the main thread once a song is
// long), and the issues window, the AI channel and synthesis wait for it on
// songs of up to 200,000 notes, so it must stay well under a second and grow
// linearly with the song.
#include "model/music_document.h"
#include "model/validation_issue.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"
#include "support/scaling_ratio.h"
#include "support/thread_cpu_time.h"
#include "validation/voice_range.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

namespace {

orvel::MusicDocument makeSong(int noteCount)
{
    return orvel::bench::variedSong(noteCount);
}

// The first check in a process also grows the heap by the size of its
// result, about 100 MB at 200,000 notes, and on a virtual machine the time
// the system takes to hand out that much fresh memory varies threefold from
// run to run. Left in the timing, it decided the figure whenever it made the
// first run long enough to be the only one. So the first check of each size
// is timed on its own and printed beside the figure as first_check_ms, and
// the figure is of the checks after it, as the editor repeats them on the
// song it holds. The first check is what the user waits for after a long
// song opens (the issues window, the AI channel's issues, the synthesis
// stop), so it has a target of its own.
void BM_Validate(benchmark::State &state)
{
    orvel::VoiceRange::configure(QString(), QString());
    const orvel::MusicDocument song = makeSong(static_cast<int>(state.range(0)));
    static std::map<int64_t, double> firstCheckMs;
    if (!firstCheckMs.contains(state.range(0))) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(orvel::ValidationIssue::validate(song, 0, false));
        firstCheckMs[state.range(0)] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(orvel::ValidationIssue::validate(song, 0, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["first_check_ms"] = firstCheckMs[state.range(0)];
}
BENCHMARK(BM_Validate)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
ORVEL_BENCH_TARGET(validate200k, "BM_Validate/200000", orvel::bench::atMost(500));
ORVEL_BENCH_TARGET(firstCheck200k, "BM_Validate/200000/first_check_ms", orvel::bench::atMost(600));

// The time for 200,000 notes over the time for 20,000; more than 12 means
// something grows faster than the song. The sizes are checked in turn, so
// both see the same machine, and each check is timed by the main thread's
// own CPU time, which a busy machine does not stretch. Each size's last
// result is kept while the next check runs, as the editor keeps the issues
// it shows until the next check's land: a result freed before the next
// check left the large check alone to take its 100 MB afresh from the
// system each time (the small one's few megabytes stayed in the heap), a
// cost of the allocator, not of the check, that put the ratio on its line.
// The cost per note of each size is printed beside it.
void BM_ValidateScaling(benchmark::State &state)
{
    orvel::VoiceRange::configure(QString(), QString());
    const orvel::MusicDocument small = makeSong(20000);
    const orvel::MusicDocument large = makeSong(200000);
    std::vector<double> smallMs, largeMs;
    QList<orvel::ValidationIssue> smallShown, largeShown;
    const auto timedCheck = [](const orvel::MusicDocument &song, QList<orvel::ValidationIssue> &shown,
                               std::vector<double> &ms) {
        const double start = orvel::bench::threadCpuMs();
        QList<orvel::ValidationIssue> issues = orvel::ValidationIssue::validate(song, 0, false);
        ms.push_back(orvel::bench::threadCpuMs() - start);
        shown = std::move(issues);
    };
    for (auto _ : state) {
        timedCheck(small, smallShown, smallMs);
        timedCheck(large, largeShown, largeMs);
    }
    orvel::bench::setScalingCounters(state, smallMs, largeMs);
    state.counters["ns_per_note_20000"] = orvel::bench::median(smallMs) * 1e6 / 20000;
    state.counters["ns_per_note_200000"] = orvel::bench::median(largeMs) * 1e6 / 200000;
}
BENCHMARK(BM_ValidateScaling)->Iterations(15)->Unit(benchmark::kMillisecond);
ORVEL_BENCH_TARGET(validateRatio, "BM_ValidateScaling/iterations:15/ratio_200000_to_20000",
                   orvel::bench::atMost(12));

} // namespace
