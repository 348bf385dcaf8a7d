#pragma once

#include <QRect>
#include <QSize>

namespace orvel {

// Where a popover goes beside its anchor, in desktop coordinates (y grows
// downwards): on the asked side of the anchor, 4 points away from it,
// centred along it, and kept 4 points inside the visible area. When the
// asked side has no room for it and the opposite side has more, it opens
// there instead. A popover larger than the area keeps its top-left corner
// in view, where its content starts.
struct PopoverPlacement {
    enum class Edge { Below, Above, Right, Left };

    static constexpr int kGap = 4;
    static constexpr int kInset = 4;

    static QRect frame(const QRect &anchor, const QSize &size, const QRect &area,
                       Edge edge = Edge::Below);
};

} // namespace orvel
