#pragma once

// One line of the window benchmarks: an interaction repeated a few times
// in the program's windows (support/bench_windows.h), each time measured by
// the main-thread meter until the loop is idle, and printed as two figures:
//
//   window/200000/transpose_one/until_idle: 28.1 ms (target < 16.7 ms: over)
//   window/200000/transpose_one/longest_stretch: 9.0 ms (target < 8.3 ms: over)
//
// until_idle is the median over the measured events of the main thread's
// time from the event until idle (for a drag's moves, until the next move
// comes: WindowLine::measureMove); longest_stretch the median over the
// repetitions of the longest turn of each (a drag's repetition is the whole
// gesture, its press and release included). What a line holds the first to
// depends on its kind; every line holds the second to a 120 Hz frame.

#include "support/bench_targets.h"
#include "support/main_thread_meter.h"

#include <functional>
#include <string>
#include <vector>

namespace orvel::bench {

enum class WindowLineKind {
    // A single edit, a selection, a mixer control: two frames per event.
    twoFrames,
    // A drag's move: one frame per move.
    dragMove,
    // Work that is long of itself (12,500 notes at once, a save): only its
    // stretches are held to a frame, the total is a figure.
    longWork,
};

inline constexpr double kFrameMs = 8.3;
inline constexpr double kTwoFramesMs = 16.7;
// The song sizes every line runs at, smaller first.
inline constexpr int kWindowSongSizes[] = {20'000, 200'000};

// "window/<notes>/<line>/<figure>".
std::string windowFigure(int notes, const std::string &line, const char *figure);

// Registers a line's targets at every song size.
struct WindowLineTargets {
    WindowLineTargets(const char *line, WindowLineKind kind);
};

#define ORVEL_WINDOW_LINE_TARGETS(id, line, kind) \
    static const ::orvel::bench::WindowLineTargets orvelWindowLine_##id(line, ::orvel::bench::WindowLineKind::kind)

class WindowLine {
  public:
    WindowLine(MainThreadMeter &meter, int notes, std::string name);

    // Measures one event of the line (a key, a click, a drag's move); with
    // `counted` false (a drag's press and release) it only takes part in
    // the repetition's longest stretch.
    MainThreadCost measure(const std::function<void()> &event, bool counted = true);
    // One move of a drag, the moves coming `cadenceMs` apart: what the
    // main thread does from the move until the next one would come. Work
    // the move leaves for later, and did not finish by then, falls to the
    // next move's share, as it does in a drag, so the figure is what each
    // move costs the window while a drag goes on; waiting for idle after
    // each move instead would give every move the whole of what a drag
    // sets going once (the mixer's meters falling for a second after the
    // note the move sounded).
    MainThreadCost measureMove(const std::function<void()> &event, double cadenceMs);
    // The same for an event the caller measured its own way.
    void add(const MainThreadCost &cost, bool counted = true);
    // Closes a repetition: its longest stretch is one sample.
    void endRepetition();
    // The line cannot be trusted (the edit did not happen, the loop never
    // settled); its figures are replaced by the reason.
    void fail(const std::string &why);
    bool failed() const { return !m_failure.empty(); }

    void print() const;

  private:
    MainThreadMeter &m_meter;
    int m_notes;
    std::string m_name;
    std::vector<double> m_untilIdle;
    std::vector<double> m_stretches;
    double m_repetitionStretch = 0;
    bool m_repetitionOpen = false;
    std::string m_failure;
};

} // namespace orvel::bench
