/*
 * Maps ticks to pixels with one scale and offset and gathers what falls inside the view.
 * visibleBars first turns the view into a tick range, asks the view model for the bars in it, then
 * filters them again by pixel position; tempo markers are filtered by position alone. tickAt runs
 * the same mapping backwards for the pointer.
 */
#include "editor/rulers/time_ruler_layout.h"

#include "editor/piano_roll_view_model.h"
#include "model/tempo_event.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kBarMargin = 30.0;
constexpr double kTempoMargin = 40.0;

int64_t truncated(double value)
{
    // Keeps ticks from going negative: a pointer left of tick 0 gives 0, as does a value that is
    // not finite.
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    // Casting a double outside the int64 range is undefined; a quarter of the maximum also leaves
    // room for later additions.
    if (value >= 9.0e18)
        return INT64_MAX / 4;
    return static_cast<int64_t>(value);
}

} // namespace

TimeRulerLayout TimeRulerLayout::of(const PianoRollViewModel &model, double scrollX, double width, double height)
{
    return {model.pixelsPerTick(), scrollX, width, height};
}

int64_t TimeRulerLayout::tickAt(double pointerX) const
{
    if (pixelsPerTick <= 0.0)
        return 0;
    return truncated((pointerX + scrollX) / pixelsPerTick);
}

int64_t TimeRulerLayout::labelStep(double barWidth)
{
    // Down to a bar width of 9, the steps keep numbers at least 70 points apart: 36 x 2, 18 x 4
    // and 9 x 8 are all 72.
    if (barWidth >= 70.0)
        return 1;
    if (barWidth >= 36.0)
        return 2;
    if (barWidth >= 18.0)
        return 4;
    if (barWidth >= 9.0)
        return 8;
    return 16;
}

QList<TimeRulerLayout::Bar> TimeRulerLayout::visibleBars(const PianoRollViewModel &model) const
{
    const MusicDocument &song = model.document();
    const int64_t from = pixelsPerTick > 0.0 ? truncated(scrollX / pixelsPerTick) : 0;
    const int64_t to = (pixelsPerTick > 0.0 ? truncated((scrollX + width) / pixelsPerTick) : 0)
                       + song.ticksPerBar();
    const QList<BarBoundary> bars = PianoRollViewModel::barBoundaries(song.timeSignatures, song.ppq, from, to);
    // The first bar in range sets one step for the whole view, even if later bars differ in
    // length. At 0.01 pixels per tick, a bar of 1920 is 19.2 wide, so the step is 4.
    const int64_t step = bars.isEmpty() ? 1 : labelStep(pixelsPerTick * static_cast<double>(bars.first().tpBar));

    QList<int64_t> signatureTicks;
    signatureTicks.reserve(song.timeSignatures.size());
    for (const TimeSignatureEvent &signature : song.timeSignatures)
        signatureTicks.append(signature.tick);

    QList<Bar> result;
    for (const BarBoundary &boundary : bars) {
        const double barX = x(boundary.startTick);
        if (barX < -kBarMargin || barX > width + kBarMargin)
            continue;
        Bar bar;
        bar.x = barX;
        bar.number = boundary.barIndex + 1;
        // A step of 4 numbers bars 1, 4, 8, 12.
        bar.numbered = bar.number == 1 || bar.number % step == 0;
        bar.major = bar.numbered || step == 1;
        if (boundary.startTick > 0 && signatureTicks.contains(boundary.startTick)) {
            bar.signatureLabel = QStringLiteral("%1/%2")
                                     .arg(boundary.timeSignature.numerator)
                                     .arg(boundary.timeSignature.denominator);
        }
        const int64_t denominator = std::max<int64_t>(1, boundary.timeSignature.denominator);
        for (int64_t i = 1; i < boundary.timeSignature.numerator; ++i) {
            const double beatX = x(boundary.startTick + (i * song.ppq * 4) / denominator);
            if (beatX >= 0.0 && beatX <= width)
                bar.beatXs.append(beatX);
        }
        result.append(std::move(bar));
    }
    return result;
}

QList<TimeRulerLayout::TempoMark> TimeRulerLayout::visibleTempoMarks(const QList<TempoEvent> &tempoMap) const
{
    QList<TempoMark> marks;
    for (const TempoEvent &event : tempoMap) {
        const double markX = x(event.tick);
        if (markX < -kTempoMargin || markX > width + kTempoMargin)
            continue;
        const double whole = std::trunc(event.bpm);
        // A tempo that is not finite keeps its marker with an empty label, as it cannot be cast to
        // an integer.
        marks.append({markX, std::isfinite(whole) ? QString::number(static_cast<long long>(whole)) : QString()});
    }
    return marks;
}

std::optional<TempoEvent> TimeRulerLayout::tempoMarkerAt(const QList<TempoEvent> &tempoMap, double pointerX) const
{
    for (const TempoEvent &event : tempoMap) {
        // Measured in pixels, so the reach in ticks grows when zoomed out: about 66 ticks at 0.15
        // pixels per tick.
        if (std::abs(x(event.tick) - pointerX) <= kTempoMarkerReach)
            return event;
    }
    return std::nullopt;
}

bool TimeRulerLayout::loopLabelFits(double xs, double xe, double labelWidth)
{
    // The pill counts as 10 points wider than its label: in a range of 60, a label of 47 fits and
    // one of 48 does not.
    return labelWidth + 10.0 < (xe - xs) - 2.0;
}

} // namespace orvel
