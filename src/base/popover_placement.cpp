#include "base/popover_placement.h"

#include <algorithm>

namespace orvel {

namespace {

// Start of a span of `length` centred on [start, start + anchorLength),
// kept inside [low, high) with the low bound applied last.
int centredWithin(int start, int anchorLength, int length, int low, int high)
{
    const int centred = start + (anchorLength - length) / 2;
    return std::max(std::min(centred, high - length), low);
}

// Start of a span of `length` after (or, when it does not fit, before) the
// anchor [anchorStart, anchorEnd) along one axis of [low, high).
int besideWithin(int anchorStart, int anchorEnd, int length, int low, int high, bool after)
{
    const int afterStart = anchorEnd + PopoverPlacement::kGap;
    const int beforeStart = anchorStart - PopoverPlacement::kGap - length;
    const int roomAfter = high - afterStart;
    const int roomBefore = beforeStart + length - low;
    if (after && roomAfter < length && roomBefore > roomAfter)
        after = false;
    else if (!after && roomBefore < length && roomAfter > roomBefore)
        after = true;
    const int start = after ? afterStart : beforeStart;
    return std::max(std::min(start, high - length), low);
}

} // namespace

QRect PopoverPlacement::frame(const QRect &anchor, const QSize &size, const QRect &area, Edge edge)
{
    const int left = area.left() + kInset;
    const int right = area.left() + area.width() - kInset; // one past the last column
    const int top = area.top() + kInset;
    const int bottom = area.top() + area.height() - kInset;
    const int anchorRight = anchor.left() + anchor.width();
    const int anchorBottom = anchor.top() + anchor.height();

    if (edge == Edge::Below || edge == Edge::Above) {
        const int x = centredWithin(anchor.left(), anchor.width(), size.width(), left, right);
        const int y = besideWithin(anchor.top(), anchorBottom, size.height(), top, bottom,
                                   edge == Edge::Below);
        return {QPoint(x, y), size};
    }
    const int y = centredWithin(anchor.top(), anchor.height(), size.height(), top, bottom);
    const int x =
        besideWithin(anchor.left(), anchorRight, size.width(), left, right, edge == Edge::Right);
    return {QPoint(x, y), size};
}

} // namespace orvel
