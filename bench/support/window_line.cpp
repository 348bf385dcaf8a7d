/*
 * Collects the meter's costs for one interaction and reduces them to two medians. Each measured
 * event goes through add, which keeps its time until idle as a sample and folds its longest
 * stretch into the open repetition; endRepetition turns that maximum into a sample of its own.
 * Targets and printed results take their names from windowFigure, so the two agree. Once a failure
 * is recorded, print gives the reason in place of both figures.
 */
#include "support/window_line.h"

#include "support/median.h"

#include <algorithm>
#include <cstdio>

namespace orvel::bench {

std::string windowFigure(int notes, const std::string &line, const char *figure)
{
    return "window/" + std::to_string(notes) + "/" + line + "/" + figure;
}

WindowLineTargets::WindowLineTargets(const char *line, WindowLineKind kind)
{
    // A longWork line gets no until_idle target; its total is still printed.
    for (int notes : kWindowSongSizes) {
        registerTarget(windowFigure(notes, line, "longest_stretch"), atMost(kFrameMs));
        if (kind == WindowLineKind::twoFrames)
            registerTarget(windowFigure(notes, line, "until_idle"), atMost(kTwoFramesMs));
        else if (kind == WindowLineKind::dragMove)
            registerTarget(windowFigure(notes, line, "until_idle"), atMost(kFrameMs));
    }
}

WindowLine::WindowLine(MainThreadMeter &meter, int notes, std::string name)
    : m_meter(meter), m_notes(notes), m_name(std::move(name))
{
}

MainThreadCost WindowLine::measure(const std::function<void()> &event, bool counted)
{
    const MainThreadCost cost = m_meter.measure(event);
    add(cost, counted);
    return cost;
}

MainThreadCost WindowLine::measureMove(const std::function<void()> &event, double cadenceMs)
{
    const MainThreadCost cost = m_meter.measureFor(event, cadenceMs);
    add(cost, true);
    return cost;
}

void WindowLine::add(const MainThreadCost &cost, bool counted)
{
    if (!cost.settled)
        fail("the event loop was still busy after " + std::to_string(MainThreadMeter::kCeilingMilliseconds) +
             " ms");
    // Uncounted events skip this list only; their stretch still counts below.
    if (counted)
        m_untilIdle.push_back(cost.untilIdleMs);
    // A press of 4 ms, moves of 6 and 9 and a release of 3 leave 9 as the repetition's one sample.
    m_repetitionStretch = std::max(m_repetitionStretch, cost.longestStretchMs);
    m_repetitionOpen = true;
}

void WindowLine::endRepetition()
{
    // Without an event since the last close there is nothing to add; a zero sample would pull the
    // median down.
    if (!m_repetitionOpen)
        return;
    m_stretches.push_back(m_repetitionStretch);
    m_repetitionStretch = 0;
    m_repetitionOpen = false;
}

void WindowLine::fail(const std::string &why)
{
    // The first reason stays, as later failures may only follow from it.
    if (m_failure.empty())
        m_failure = why;
}

void WindowLine::print() const
{
    const std::string untilIdle = windowFigure(m_notes, m_name, "until_idle");
    const std::string stretch = windowFigure(m_notes, m_name, "longest_stretch");
    if (failed() || m_untilIdle.empty()) {
        const std::string why = failed() ? m_failure : "nothing was measured";
        std::printf("%s: error %s\n%s: error %s\n", untilIdle.c_str(), why.c_str(), stretch.c_str(), why.c_str());
        std::fflush(stdout);
        return;
    }
    // A copy, because print is const: a repetition still open counts in the figure without being
    // closed.
    std::vector<double> stretches = m_stretches;
    if (m_repetitionOpen)
        stretches.push_back(m_repetitionStretch);
    printFigure(untilIdle, median(m_untilIdle), "ms");
    printFigure(stretch, median(stretches), "ms");
}

} // namespace orvel::bench
