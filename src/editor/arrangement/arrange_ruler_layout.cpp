/*
 * Works out what the ruler shows from one copied input. The constructor finds the visible ticks,
 * picks one numbering mask and builds the bars with their beat lines; loop() and playheadX() are
 * computed on each call. All positions go through x(), so bars, loop band and playhead share one
 * scale and scroll.
 */
#include "editor/arrangement/arrange_ruler_layout.h"

#include "base/checked_arithmetic.h"
#include "editor/rulers/time_grid.h"
#include "editor/arrangement/track_lane_layout.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kBarLeftReach = 40.0;
constexpr double kPlayheadReach = 6.0;

} // namespace

// Each mask is a power of two less 1, so that isMajor() can pick multiples with a bitwise and: a
// bar width of 12 gives 3, which numbers bars 1, 4, 8, 12.
int ArrangeRulerLayout::labelMask(double barWidth)
{
    if (barWidth >= 40.0)
        return 0;
    if (barWidth >= 20.0)
        return 1;
    if (barWidth >= 10.0)
        return 3;
    if (barWidth >= 5.0)
        return 7;
    return 15;
}

bool ArrangeRulerLayout::isMajor(int64_t number, int mask)
{
    return number == 1 || (number & mask) == 0;
}

ArrangeRulerLayout::ArrangeRulerLayout(const Input &input) : m_input(input)
{
    const int64_t ppq = std::max<int64_t>(input.ppq, 1);
    // The same floor as in ArrangeXMapping::tick(), so a zero scale still gives a positive
    // spacing.
    const double spacing = std::max(input.mapping.pixelsPerTick, 0.0001);
    const int64_t firstTick = input.mapping.tick(0.0);
    const int64_t lastTick = input.mapping.tick(input.width);
    const QList<BarBoundary> bars =
        barBoundaries(input.timeSignatures, ppq, firstTick, saturatingAdd(lastTick, 1));
    // The first bar's length sets the mask for the whole ruler, even if the time signature changes
    // further on. At 32/480 pixels per tick, a bar of 1920 ticks is 128 wide and the mask is 0.
    const int64_t firstBarTicks = bars.isEmpty() ? saturatingMul(4, ppq) : bars.first().tpBar;
    m_mask = labelMask(spacing * static_cast<double>(firstBarTicks));

    for (const BarBoundary &boundary : bars) {
        const double at = x(boundary.startTick);
        // A bar that starts a little left of the edge is kept, as its beats may still be in view.
        if (at < -kBarLeftReach || at > input.width + 1.0)
            continue;
        Bar bar;
        bar.x = at;
        bar.lineX = std::floor(at) + 0.5;
        bar.number = saturatingAdd(boundary.barIndex, 1);
        bar.major = isMajor(bar.number, m_mask);
        const int64_t step = arrangeBeatStep(ppq, boundary.timeSignature.denominator);
        // Beats too close together are left out; the bar itself is still added.
        if (spacing * static_cast<double>(step) >= TrackLaneLayout::kMinimumBeatSpacing) {
            for (int64_t t : arrangeBeatTicks(boundary, step, firstTick, saturatingAdd(lastTick, 1))) {
                const double bx = std::floor(x(t)) + 0.5;
                if (0.0 <= bx && bx <= input.width)
                    bar.beatLines.append(bx);
            }
        }
        m_bars.append(bar);
    }
}

double ArrangeRulerLayout::x(int64_t tick) const
{
    return m_input.mapping.pixelsPerTick * static_cast<double>(tick) - m_input.mapping.scrollX;
}

std::optional<ArrangeRulerLayout::LoopBand> ArrangeRulerLayout::loop() const
{
    if (m_input.loopStartTick >= m_input.loopEndTick)
        return std::nullopt;
    LoopBand band;
    band.x0 = x(m_input.loopStartTick);
    band.x1 = x(m_input.loopEndTick);
    if (band.x1 < 0.0 || band.x0 > m_input.width)
        return std::nullopt;
    // Widened only after the visibility test, and x1 stays as it was: a loop from 100 to 100.5 has
    // width 2.
    band.width = std::max(2.0, band.x1 - band.x0);
    band.enabled = m_input.loopEnabled;
    return band;
}

std::optional<double> ArrangeRulerLayout::playheadX() const
{
    const double at = x(m_input.playheadTick);
    if (at < -kPlayheadReach || at > m_input.width + kPlayheadReach)
        return std::nullopt;
    return at;
}

} // namespace orvel
