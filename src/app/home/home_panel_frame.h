#pragma once

#include <QRect>
#include <QRectF>

#include <optional>

namespace orvel {

// Where a new home panel opens: half the main window's size held within
// 640…1000 × 420…640 (the panel's own limits) and within the screen's
// visible area, centred on the main window (on the screen when there is
// none) and pushed wholly inside the visible area. Halves round away from
// zero.
QRect homePanelFrame(const std::optional<QRectF> &around, const QRectF &visibleFrame);

} // namespace orvel
