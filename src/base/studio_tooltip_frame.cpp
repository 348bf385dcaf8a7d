/*
 * Rounds a label's size up to a panel size and places the panel beside the pointer by plain
 * arithmetic, flipping it near the top or right edge before clamping it.
 */
#include "base/studio_tooltip_frame.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kVerticalGap = 16;
constexpr double kHorizontalGap = 12;
constexpr double kInset = 4;

} // namespace

QSizeF StudioTooltipFrame::panelSize(const QSizeF &fitting)
{
    const double width = std::ceil(fitting.width()) + 2 * kHorizontalMargin;
    const double height = std::ceil(fitting.height()) + 2 * kVerticalMargin;
    return {std::min(width, kMaxWidth), height};
}

QRectF StudioTooltipFrame::frame(const QPointF &pointer, const QSizeF &size, const QRectF &area)
{
    const double w = size.width();
    const double h = size.height();

    // With the area's top at 0, a pointer at y 30 and a height of 40, this gives -26, so the tip
    // flips to 46.
    double top = pointer.y() - kVerticalGap - h;
    if (top < area.top() + kInset)
        top = pointer.y() + kVerticalGap;
    top = std::max(top, area.top() + kInset);
    top = std::min(top, area.bottom() - kInset - h);

    double left = pointer.x() + kHorizontalGap;
    if (left + w > area.right() - kInset)
        left = pointer.x() - kHorizontalGap - w;
    left = std::min(left, area.right() - kInset - w);
    left = std::max(left, area.left() + kInset);

    return {left, top, w, h};
}

} // namespace orvel
