#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace orvel {

// Where the application's tooltip panel goes and how large it is, in the
// desktop's coordinates (y grows downwards). Kept apart from the panel so
// the placement can be checked without a screen.
struct StudioTooltipFrame {
    // The label wraps at this width; the panel adds its margins around it.
    static constexpr double kLabelWidth = 344;
    static constexpr double kMaxWidth = 360;
    static constexpr double kHorizontalMargin = 8; // on each side
    static constexpr double kVerticalMargin = 5;   // above and below

    // The panel's size around a label that needs `fitting` (at most
    // kLabelWidth wide): the fitting size rounded up to whole points plus the
    // margins, never wider than kMaxWidth.
    static QSizeF panelSize(const QSizeF &fitting);

    // The panel's frame for a pointer at `pointer` inside the visible area
    // `area`. The tip sits 16 points above the pointer and 12 to its right;
    // it goes below the pointer when its top would come within 4 points of
    // the area's top, and to the left when its right edge would come within
    // 4 points of the area's right. It is then kept 4 points inside the
    // area, the bottom and left bounds applied last, so a panel larger than
    // the area keeps its bottom-left corner in view.
    static QRectF frame(const QPointF &pointer, const QSizeF &size, const QRectF &area);
};

} // namespace orvel
