/*
 * Converts between notes and velocity bars in lane coordinates. barRect() goes from note to
 * rectangle, while velocityAt() and noteAt() go from a pointer's y and x back to a velocity and a
 * note. Both directions share the two insets and the scroll offset, so they have to change
 * together.
 */
#include "editor/canvas/velocity_lane_layout.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kTopInset = 8.0;    // 6 above the tallest bar, 2 below every bar
constexpr double kBottomInset = 2.0;

} // namespace

double VelocityLaneLayout::barHeight(int64_t velocity) const
{
    return (height - kTopInset) * static_cast<double>(velocity) / 127.0;
}

QRectF VelocityLaneLayout::barRect(const NoteEvent &note) const
{
    const double x = static_cast<double>(note.tick) * pixelsPerTick - scrollX;
    // The one point taken off leaves a gap before a note that follows directly; very short notes
    // still get 2 points.
    const double width = std::max(static_cast<double>(note.duration) * pixelsPerTick - 1.0, 2.0);
    const double h = barHeight(note.velocity);
    return {x, height - h - kBottomInset, width, h};
}

int64_t VelocityLaneLayout::velocityAt(double y) const
{
    const double span = height - kTopInset;
    if (span <= 0.0)
        return 1;
    // At height 100, y = 52 gives 46 / 92 * 127 = 63.5, cut to 63.
    const double value = std::trunc((height - y - kBottomInset) / span * 127.0);
    // NaN passes through std::clamp unchanged and has no integer value, so it is settled here, as
    // 1.
    if (!std::isfinite(value))
        return value > 0 ? 127 : 1;
    return static_cast<int64_t>(std::clamp(value, 1.0, 127.0));
}

std::optional<QUuid> VelocityLaneLayout::noteAt(const NoteList &notes, double x) const
{
    const double contentX = x + scrollX;
    for (qsizetype i = notes.size() - 1; i >= 0; --i) {
        const NoteEvent &note = notes[i];
        const double start = static_cast<double>(note.tick) * pixelsPerTick;
        const double width = std::max(static_cast<double>(note.duration) * pixelsPerTick, 2.0);
        if (start <= contentX && contentX <= start + width)
            return note.id;
    }
    return std::nullopt;
}

} // namespace orvel
