#pragma once

#include <QRect>

namespace orvel {

// Where a window's frame goes when it comes back at a remembered place: the
// screens may have changed since (a display unplugged, a smaller one), and a
// window left mostly off the visible area cannot be reached to move it.
namespace VisibleFrame {

// A frame that lies mostly (more than half of its area) outside
// `visibleArea`, moved, never resized, so that it lies inside; a frame
// larger than the area keeps its top-left corner (the title bar) inside.
// A frame mostly inside is where the user left it, and stays.
QRect keptInside(const QRect &frame, const QRect &visibleArea);

} // namespace VisibleFrame

} // namespace orvel
