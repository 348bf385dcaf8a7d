#include "base/visible_frame.h"

#include <algorithm>

namespace orvel::VisibleFrame {

QRect keptInside(const QRect &frame, const QRect &visibleArea)
{
    if (visibleArea.isEmpty() || frame.isEmpty())
        return frame;
    const QRect seen = frame.intersected(visibleArea);
    const qint64 seenArea = qint64(seen.width()) * seen.height();
    if (2 * seenArea >= qint64(frame.width()) * frame.height())
        return frame;
    // The right and bottom edges first, so the left and top win when the
    // frame is larger than the area.
    int x = std::min(frame.x(), visibleArea.x() + visibleArea.width() - frame.width());
    int y = std::min(frame.y(), visibleArea.y() + visibleArea.height() - frame.height());
    x = std::max(x, visibleArea.x());
    y = std::max(y, visibleArea.y());
    return QRect(QPoint(x, y), frame.size());
}

} // namespace orvel::VisibleFrame
