// The last snapshot a quit writes for the largest song the program opens,
// beside an earlier automatic one: what the grace for further termination
// signals during a quit has to cover (TerminationSignals::kQuitGrace).
#include "app/autosave/auto_save_manager.h"
#include "app/lifecycle/termination_signals.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace orvel {
namespace {

constexpr int kNotes = 200'000;

// A quarter of the grace: room for a slow disk and a busy machine.
ORVEL_BENCH_TARGET(quitSnapshot, "BM_QuitSnapshot/200000/iterations:5",
                   orvel::bench::atMost(std::chrono::duration<double, std::milli>(
                                            TerminationSignals::kQuitGrace)
                                            .count() /
                                        4));

void BM_QuitSnapshot(benchmark::State &state)
{
    QTemporaryDir dir;
    AutoSaveManager::Environment env = AutoSaveManager::Environment::standard();
    env.supportFolder = dir.path();
    env.moveToTrash = [](const QString &path) { return QFile::remove(path); };
    AutoSaveManager manager(env);
    manager.setProjectPath(dir.filePath(QStringLiteral("song.rkproj")));
    MusicDocument song = bench::variedSong(int(state.range(0)));
    manager.writeSnapshot(song, false);
    int round = 0;
    for (auto _ : state) {
        // The edit since the earlier snapshot.
        song.tracks[0].notes[0].pitch = 40 + (++round % 40);
        if (!manager.writeSnapshot(song, false))
            state.SkipWithError("the snapshot was not written");
    }
}
BENCHMARK(BM_QuitSnapshot)->Arg(kNotes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace orvel
