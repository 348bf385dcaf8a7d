// The home panel's summary of one large song file: the date, the track
// count and the first voiced track, read from a 200,000-note file written
// by the song writer.
#include "app/recent/recent_project_summary.h"
#include "model/song_file.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

ORVEL_BENCH_TARGET(recentSummary200k, "BM_RecentProjectSummary/200000", orvel::bench::atMost(1000));

namespace orvel {
namespace {

void BM_RecentProjectSummary(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.rkproj"));
    if (SongFile::writeToPath(bench::variedSong(int(state.range(0)), 16), path)) {
        state.SkipWithError("the song could not be written");
        return;
    }
    RecentProjectSummary summary;
    for (auto _ : state) {
        summary = RecentProjectSummary::load(path);
        benchmark::DoNotOptimize(summary);
    }
    if (summary.trackCount != 16)
        state.SkipWithError("the summary did not read the tracks");
    state.SetLabel("16 tracks");
}
BENCHMARK(BM_RecentProjectSummary)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
