// Notes stacked at one tick under lyrics stacked there, the shape the MIDI
// fuzzer found: a format-0 file of note-ons of one pitch at tick 0 that
// never end, and lyrics at tick 0. Each sung note is a line of its own and
// so a track, and each note a missing note-off.
//
// The fuzzer's file (672 notes, 452 lyrics) opens; 64 times it would make
// tens of thousands of tracks and is refused, which must not take longer
// than half a second. Under the track ceiling, 100,000 stacked notes with
// 999 lyric lines may take at most twice the time of the same notes with
// 10 lines.
#include "import/import_limit.h"
#include "import/zip_import.h"
#include "support/bench_targets.h"
#include "support/format_zero_midi.h"
#include "support/median.h"
#include "support/midi_import_timing.h"
#include "support/scaling_ratio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kFuzzNotes = 672;
constexpr int kFuzzLyrics = 452;

QByteArray stackedFile(int notes, int lyrics)
{
    using namespace orvel::bench;
    const QByteArray on = noteOnAtSameTick(64);
    const QByteArray lyric = lyricAtSameTick(QByteArray("\xE3\x81\x82")); // あ
    QByteArray events;
    events.reserve(on.size() * notes + lyric.size() * lyrics);
    for (int i = 0; i < notes; ++i)
        events += on;
    for (int i = 0; i < lyrics; ++i)
        events += lyric;
    return formatZeroFile(events);
}

// The file opened as the editor opens it, through the dispatcher that keeps
// the track ceiling.
void BM_MIDIStackedNotesAndLyrics(benchmark::State &state)
{
    const int fold = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("stacked.mid"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(stackedFile(kFuzzNotes * fold, kFuzzLyrics * fold)) < 0) {
        state.SkipWithError("the file could not be written");
        return;
    }
    file.close();
    const bool refusedExpected = kFuzzLyrics * fold > orvel::ImportLimit::maxTracks;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const orvel::ScoreImportResult result = orvel::ZipImport::importScore(path);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        const bool refused =
            result.error && result.error->kind == orvel::ScoreImportError::Kind::TooManyTracks;
        if (refused != refusedExpected || (!refused && !result.ok())) {
            state.SkipWithError(refusedExpected ? "not refused for its tracks" : "import failed");
            return;
        }
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    state.counters["ms"] = orvel::bench::median(ms);
}
BENCHMARK(BM_MIDIStackedNotesAndLyrics)
    ->Arg(1)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
ORVEL_BENCH_TARGET(stackedRefused, "BM_MIDIStackedNotesAndLyrics/64/iterations:3/manual_time/ms",
                   orvel::bench::atMost(500));

void BM_MIDIStackedLyricLines(benchmark::State &state)
{
    const QByteArray few = stackedFile(100'000, 10);
    const QByteArray many = stackedFile(100'000, 999);
    std::vector<double> fewMs, manyMs;
    if (!orvel::bench::timeImportsInTurn(state, few, many, fewMs, manyMs))
        return;
    orvel::bench::setScalingCounters(state, "10_lines", fewMs, "999_lines", manyMs);
}
BENCHMARK(BM_MIDIStackedLyricLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
ORVEL_BENCH_TARGET(stackedLyricLines,
                   "BM_MIDIStackedLyricLines/iterations:5/manual_time/ratio_999_lines_to_10_lines",
                   orvel::bench::atMost(2));

} // namespace
