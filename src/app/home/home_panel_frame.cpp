#include "app/home/home_panel_frame.h"

#include <algorithm>
#include <cmath>

namespace orvel {

QRect homePanelFrame(const std::optional<QRectF> &around, const QRectF &visibleFrame)
{
    const QRectF &v = visibleFrame;
    const QSizeF base = around ? around->size() : v.size();
    double width = std::min(std::max(std::round(base.width() * 0.5), 640.0), 1000.0);
    width = std::min(width, v.width());
    double height = std::min(std::max(std::round(base.height() * 0.5), 420.0), 640.0);
    height = std::min(height, v.height());
    const QPointF centre = around ? around->center() : v.center();
    // Raised to the visible minimum first, then lowered to its maximum, so a
    // panel larger than the area starts at its origin.
    double x = std::min(std::max(centre.x() - width / 2, v.left()), v.left() + v.width() - width);
    double y = std::min(std::max(centre.y() - height / 2, v.top()), v.top() + v.height() - height);
    return QRect(int(std::round(x)), int(std::round(y)), int(width), int(height));
}

} // namespace orvel
