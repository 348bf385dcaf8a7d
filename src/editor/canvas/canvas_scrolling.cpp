/*
 * Works out scroll origins from plain numbers, with no state kept between calls. An axis result
 * passes through notNegative(), and where the content size is known it is also capped at content
 * minus view. The functions that return an optional give none when the view should stay where it
 * is or the input is unusable.
 */
#include "editor/canvas/canvas_scrolling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel {

namespace {

constexpr double kRequestShareX = 0.3;
constexpr double kRequestShareY = 0.4;
constexpr double kFollowRightEdge = 12.0;
constexpr double kFollowMarginShare = 0.05;
constexpr double kFollowMarginMax = 48.0;
constexpr double kFollowThreshold = 0.5;
constexpr double kRecentreShare = 0.35;
constexpr double kStripWidening = 4.0;

double notNegative(double value)
{
    // NaN and infinity become 0 too, so a bad coordinate never reaches the scroll bars.
    return std::isfinite(value) ? std::max(value, 0.0) : 0.0;
}

double anchoredAxis(double oldExtent, double newExtent, double visibleStart, double visibleExtent)
{
    // The centre as a share of the content: with extent 1000 growing to 2000 and a view of 400
    // starting at 200, the share is 0.4 and the target 800 - 200 = 600.
    const double share = oldExtent > 1.0 ? (visibleStart + visibleExtent / 2.0) / oldExtent : 0.0;
    const double target = newExtent * share - visibleExtent / 2.0;
    // Content smaller than the view gives a cap of 0, which pins the origin to the start.
    return notNegative(std::min(target, std::max(newExtent - visibleExtent, 0.0)));
}

} // namespace

QPointF zoomAnchoredOrigin(QSizeF oldSize, QSizeF newSize, QRectF visible)
{
    return {anchoredAxis(oldSize.width(), newSize.width(), visible.left(), visible.width()),
            anchoredAxis(oldSize.height(), newSize.height(), visible.top(), visible.height())};
}

QPointF pendingNoteOrigin(double noteX, double rowTop, QSizeF visible)
{
    return {notNegative(noteX - kRequestShareX * visible.width()),
            notNegative(rowTop - kRequestShareY * visible.height())};
}

double pendingTickOriginX(double tickX, double visibleWidth)
{
    return notNegative(tickX - kRequestShareX * visibleWidth);
}

std::pair<int64_t, int64_t> songPitchRange(const MusicDocument &song)
{
    int64_t lowest = std::numeric_limits<int64_t>::max();
    int64_t highest = std::numeric_limits<int64_t>::min();
    for (const MusicTrack &track : song.tracks) {
        for (const NoteEvent &note : track.notes) {
            lowest = std::min(lowest, note.pitch);
            highest = std::max(highest, note.pitch);
        }
    }
    // Without notes the two start values are still crossed.
    if (lowest > highest)
        return {60, 60};
    return {lowest, highest};
}

std::optional<double> verticalFitOriginY(double lowRowTop, double highRowTop, double visibleHeight,
                                         double contentHeight)
{
    // Written as a negation so that a NaN height is refused as well.
    if (!(visibleHeight > 0.0))
        return std::nullopt;
    const double centre = (lowRowTop + highRowTop) / 2.0;
    return std::min(notNegative(centre - visibleHeight / 2.0), std::max(contentHeight - visibleHeight, 0.0));
}

double pagingMargin(double visibleWidth)
{
    return std::min(kFollowMarginShare * visibleWidth, kFollowMarginMax);
}

std::optional<double> pagedOriginX(double playheadX, QRectF visible, double contentWidth)
{
    if (!std::isfinite(playheadX))
        return std::nullopt;
    const double margin = pagingMargin(visible.width());
    double target = 0.0;
    // For a view from 0 to 1000 and long content, a playhead at 990 is past 988; the margin is
    // min(50, 48), so the view jumps to 942.
    if (playheadX >= visible.right() - kFollowRightEdge)
        target = std::min(notNegative(playheadX - margin), std::max(contentWidth - visible.width(), 0.0));
    else if (playheadX < visible.left())
        target = notNegative(playheadX - margin);
    else
        return std::nullopt;
    // At the end of the content the cap gives back the current origin, so a playhead near the
    // right edge causes no further jumps.
    if (!(std::fabs(target - visible.left()) > kFollowThreshold))
        return std::nullopt;
    return target;
}

std::optional<double> recentredOriginX(double playheadX, QRectF visible)
{
    if (!std::isfinite(playheadX))
        return std::nullopt;
    const double quarter = 0.25 * visible.width();
    // A view from 0 to 1000 stays for 250 to 750, both included; a playhead at 800 moves it to
    // 450.
    if (playheadX >= visible.left() + quarter && playheadX <= visible.right() - quarter)
        return std::nullopt;
    return notNegative(playheadX - kRecentreShare * visible.width());
}

QRectF playheadStrip(double fromX, double toX, double height)
{
    // The positions may come in either order, as the playhead can jump back.
    const double left = std::min(fromX, toX) - kStripWidening;
    const double right = std::max(fromX, toX) + kStripWidening;
    return {left, 0.0, right - left, height};
}

} // namespace orvel
