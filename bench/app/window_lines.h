#pragma once

// The lines of the window benchmarks (support/bench_windows.h): each runs
// its interaction a few times in the program's windows and prints its
// figures (support/window_line.h). window_lines_bench.cpp runs them in
// order, every line at the small song and then every line at the large one,
// so that each song is opened once.

#include <benchmark/benchmark.h>

namespace orvel::bench {

class BenchWindows;

using WindowLineBody = void (*)(benchmark::State &state, BenchWindows &windows);

namespace window_lines {

// window_note_edits_bench.cpp
void clickSelect(benchmark::State &, BenchWindows &);
void selectAll(benchmark::State &, BenchWindows &);
void transposeOne(benchmark::State &, BenchWindows &);
void transposeTrack(benchmark::State &, BenchWindows &);
void deleteTrack(benchmark::State &, BenchWindows &);
void pasteTrack(benchmark::State &, BenchWindows &);
void changeLyric(benchmark::State &, BenchWindows &);

// window_drags_bench.cpp
void dragOne(benchmark::State &, BenchWindows &);
void dragTrack(benchmark::State &, BenchWindows &);
void resizeOne(benchmark::State &, BenchWindows &);

// window_track_controls_bench.cpp
void mute(benchmark::State &, BenchWindows &);
void solo(benchmark::State &, BenchWindows &);
void gain(benchmark::State &, BenchWindows &);
void switchTrack(benchmark::State &, BenchWindows &);

// window_view_bench.cpp
void zoomTime(benchmark::State &, BenchWindows &);
void zoomPitch(benchmark::State &, BenchWindows &);
void playStart(benchmark::State &, BenchWindows &);
void save(benchmark::State &, BenchWindows &);

} // namespace window_lines
} // namespace orvel::bench
