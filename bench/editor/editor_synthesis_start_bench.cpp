// The editor's side of starting a synthesis of a large song, and of opening
// one: what the user waits for before NEUTRINO runs, or before the song shows.
#include "app/app_state.h"
#include "app/editor_controller/editor_controller.h"
#include "editor/piano_roll_view_model.h"
#include "import/zip_import.h"
#include "model/song_file.h"
#include "support/bench_editor.h"
#include "support/bench_songs.h"
#include "support/bench_targets.h"
#include "support/median.h"
#include "support/thread_cpu_time.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace orvel;

constexpr int kNotes = 200'000;
constexpr int kTracks = 16;

ORVEL_BENCH_TARGET(rangeStart, "BM_RangeMixdownStart/200000/manual_time",
                   orvel::bench::atMost(50));
ORVEL_BENCH_TARGET(openOverImport, "editor_open_over_import/200000", orvel::bench::atMost(1.1));

using bench::Editor;

// A range mixdown of 8 bars of every track, from the request to the moment
// the first track's script would start: preflight, the excerpt, the checks,
// the gate, the names, the output folder and the sixteen track scores. The
// engine's runner is kept busy by one idle process started beforehand, so
// the run stops right at the launch and no NEUTRINO process is started. The
// figure is the main thread's CPU time of the start, which does all of it:
// its wall time also held how long the disk took to take the sixteen
// scores, and swung tenfold between runs with what else the machine wrote.
void BM_RangeMixdownStart(benchmark::State &state)
{
    Editor editor;
    const QString neutrino = editor.dir.filePath(QStringLiteral("NEUTRINO"));
    QDir().mkpath(neutrino + QStringLiteral("/model/VOICE"));
    editor.state->editConfig([&](NEUTRINOConfig &c) {
        c.neutrinoDirectory = neutrino;
        c.selectedCharacterName = QStringLiteral("VOICE");
    });
    MusicDocument song = bench::plainSong(static_cast<int>(state.range(0)), kTracks);
    // A long vowel right after the range's start is a problem the gate stops
    // for; the benchmark wants the start to go through.
    for (MusicTrack &track : song.tracks)
        for (NoteEvent &note : track.notes)
            if (note.lyric == QStringLiteral("ー"))
                note.lyric = QStringLiteral("ら");
    PianoRollViewModel &vm = editor.state->pianoRollVM();
    vm.setDocument(song);
    vm.setIsDirty(false);
    vm.setLoopStartTick(1920 * 99);
    vm.setLoopEndTick(1920 * 107);
    editor.state->setShowHome(false);

    const QString idle = editor.dir.filePath(QStringLiteral("idle.sh"));
    QFile script(idle);
    script.open(QIODevice::WriteOnly);
    script.write("sleep 3600\n");
    script.close();
    ShellRunner &runner = editor.controller->engine().shell();
    runner.run(idle, editor.dir.path(), [](const QString &) {}, [](int, const QString &) {});

    const QString music = editor.dir.filePath(QStringLiteral("Music"));
    for (auto _ : state) {
        const double started = bench::threadCpuMs();
        editor.controller->startSynthesis(MixdownKind::rangeAllTracks);
        state.SetIterationTime((bench::threadCpuMs() - started) / 1000.0);
        const QStringList log = editor.state->synthesisLog();
        if (!log.contains(QStringLiteral(
                "⚠ 既に合成プロセスが走っています。完了を待つかキャンセルしてください。"))) {
            state.SkipWithError("the start did not reach the launch");
            break;
        }
        editor.controller->setQuickSynthFailed(false);
        QDir(music).removeRecursively();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    runner.cancel();
    state.counters["tracks"] = kTracks;
}
BENCHMARK(BM_RangeMixdownStart)->Arg(kNotes)->Unit(benchmark::kMillisecond)->UseManualTime();

QString writeSong(const QTemporaryDir &dir, int notes)
{
    const QString path = dir.filePath(QStringLiteral("big.rkproj"));
    SongFile::writeToPath(bench::plainSong(notes, kTracks), path);
    return path;
}

// Opening a song file through the editor: the import plus the landing (the
// song into the model, histories and results reset, the recent list).
void BM_EditorOpenSong(benchmark::State &state)
{
    Editor editor;
    const QString path = writeSong(editor.dir, static_cast<int>(state.range(0)));
    for (auto _ : state)
        editor.controller->open(QUrl::fromLocalFile(path));
}
BENCHMARK(BM_EditorOpenSong)->Arg(kNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportSongAlone(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeSong(dir, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZipImport::importScore(path));
}
BENCHMARK(BM_ImportSongAlone)->Arg(kNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two side by side, alternating so both see the same machine load: each
// side's median over several rounds, as a ratio, so that one slow round on
// either side does not decide it.
void BM_EditorOpenOverImport(benchmark::State &state)
{
    Editor editor;
    const QString path = writeSong(editor.dir, static_cast<int>(state.range(0)));
    std::vector<double> opens, imports;
    for (auto _ : state) {
        for (int round = 0; round < 7; ++round) {
            QElapsedTimer clock;
            clock.start();
            benchmark::DoNotOptimize(ZipImport::importScore(path));
            imports.push_back(double(clock.nsecsElapsed()));
            clock.restart();
            editor.controller->open(QUrl::fromLocalFile(path));
            opens.push_back(double(clock.nsecsElapsed()));
        }
    }
    bench::printFigure("editor_open_over_import/" + std::to_string(state.range(0)),
                       bench::median(opens) / bench::median(imports),
                       "x");
}
BENCHMARK(BM_EditorOpenOverImport)->Arg(kNotes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
