// The autosave timer's snapshot of a 200,000-note song while the user edits:
// the longest stretch the window's thread holds from the tick until the
// snapshot's results have landed. The song's encode and write (about 54 MB)
// run on a worker; what is timed is the window's thread's own time between
// two turns of its event loop, the tick's own turn among them (on two cores
// the wall time between turns reads the same: the thread never waits for
// the worker).
#include "app/autosave/auto_save_manager.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

// A frame at 120 Hz.
ORVEL_BENCH_TARGET(autoSaveTickStretch, "BM_AutoSaveTickWindowStretch/200000/iterations:5/longest_ms",
                   orvel::bench::atMost(8.3));

namespace orvel {
namespace {

constexpr int kNotes = 200'000;

// The window's thread's own time, in nanoseconds: the snapshot's worker
// shares the core on a one-core run, and a stretch the scheduler gives it
// is no work of the window's.
qint64 threadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void BM_AutoSaveTickWindowStretch(benchmark::State &state)
{
    QTemporaryDir dir;
    AutoSaveManager::Environment env = AutoSaveManager::Environment::standard();
    env.supportFolder = dir.path();
    // The Trash on the song's own file system takes a pruned snapshot by a
    // rename, as the user's does.
    const QString trash = dir.filePath(QStringLiteral("Trash"));
    QDir().mkpath(trash);
    env.moveToTrash = [trash](const QString &path) {
        return QFile::rename(path, trash + QLatin1Char('/') + QFileInfo(path).fileName());
    };
    AutoSaveManager manager(env);
    manager.setSettings({AutoSaveSettings::Interval::min1, AutoSaveSettings::kMinGenerations});
    manager.setProjectPath(dir.filePath(QStringLiteral("song.rkproj")));
    MusicDocument song = bench::variedSong(int(state.range(0)), 16);
    manager.writeSnapshot(song, false);
    manager.documentProvider = [&]() -> std::optional<AutoSaveManager::DocumentState> {
        return AutoSaveManager::DocumentState{song, true};
    };
    int round = 0;
    double longest = 0;
    for (auto _ : state) {
        // The edit since the earlier snapshot.
        song.tracks[0].notes[0].pitch = 40 + (++round % 40);
        const std::optional<QDateTime> before = manager.lastSaveDate();
        QElapsedTimer clock;
        clock.start();
        qint64 last = threadNanoseconds();
        qint64 stretch = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            const qint64 now = threadNanoseconds();
            stretch = std::max(stretch, now - last);
            last = now;
        });
        turn.start();
        QTimer::singleShot(0, &manager, [&] { manager.timerTick(); });
        bool landed = false;
        while (!landed && clock.elapsed() < 30'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            landed = !manager.isSnapshotUnderWay() && manager.lastSaveDate() != before;
        }
        // The turn the results landed in.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!landed || manager.lastSaveError())
            state.SkipWithError("the snapshot was not written");
        longest = std::max(longest, double(std::max(stretch, threadNanoseconds() - last)) / 1e6);
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_AutoSaveTickWindowStretch)->Arg(kNotes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace orvel
