// Every interaction of the editor in the program's own windows, with every
// view open, over a 16-track song of 20,000 and of 200,000 notes: what the
// main thread spends from the event until its loop rests, deferred work
// included, and the longest turn of the loop in that time, each held to a
// frame at 120 Hz (support/window_line.h). Every line runs at the small
// song, then every line at the large one, each song opened once in the
// same windows; the windows close after the last line.
//
// The benchmark's own line ("BM_Window/200000/drag_one/iterations:1") is
// the wall time of the whole line; the figures follow it. One line alone:
// --benchmark_filter='^BM_Window/200000/paste_track'.
#include "support/bench_windows.h"
#include "support/window_line.h"
#include "window_lines.h"

#include <iterator>
#include <string>

namespace orvel::bench {
namespace {

struct Line {
    const char *name;
    WindowLineBody body;
};

// Edits that need the song as it opened come before those whose undo
// leaves the histories longer; the save comes last, once every edit is undone.
const Line kLines[] = {
    {"click_select", window_lines::clickSelect},
    {"select_all", window_lines::selectAll},
    {"drag_one", window_lines::dragOne},
    {"drag_track", window_lines::dragTrack},
    {"resize_one", window_lines::resizeOne},
    {"transpose_one", window_lines::transposeOne},
    {"transpose_track", window_lines::transposeTrack},
    {"delete_track", window_lines::deleteTrack},
    {"paste_track", window_lines::pasteTrack},
    {"lyric", window_lines::changeLyric},
    {"mute", window_lines::mute},
    {"solo", window_lines::solo},
    {"gain", window_lines::gain},
    {"switch_track", window_lines::switchTrack},
    {"zoom_time", window_lines::zoomTime},
    {"zoom_pitch", window_lines::zoomPitch},
    {"play_start", window_lines::playStart},
    {"save", window_lines::save},
};

const bool registered = [] {
    const int sizes = int(std::size(kWindowSongSizes));
    for (int s = 0; s < sizes; ++s) {
        const int notes = kWindowSongSizes[s];
        for (const Line &line : kLines) {
            const bool last = s == sizes - 1 && &line == &kLines[std::size(kLines) - 1];
            const std::string name = "BM_Window/" + std::to_string(notes) + "/" + line.name;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [notes, body = line.body, last](benchmark::State &state) {
                                             for (auto _ : state) {
                                                 BenchWindows *windows = BenchWindows::over(notes);
                                                 if (!windows) {
                                                     state.SkipWithError("the windows could not be made");
                                                     break;
                                                 }
                                                 body(state, *windows);
                                             }
                                             state.SetLabel("wall time of the line; 16 tracks of " +
                                                            std::to_string(notes / BenchWindows::kTracks) +
                                                            " notes");
                                             if (last)
                                                 BenchWindows::closeAll();
                                         })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
} // namespace orvel::bench
