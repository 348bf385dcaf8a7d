/*
 * Centres a sheet at the top of its window, then moves it into the visible area when that is
 * valid.
 */
#include "base/sheet_frame.h"

#include "base/visible_frame.h"

namespace orvel::SheetFrame {

QRect placed(const QRect &windowContent, const QSize &sheetFrame, const QRect &visibleArea)
{
    QRect frame(QPoint(), sheetFrame);
    // A sheet 600 wide over a window 400 wide starts 100 to its left.
    frame.moveTopLeft({windowContent.left() + (windowContent.width() - sheetFrame.width()) / 2,
                       windowContent.top()});
    return visibleArea.isValid() ? VisibleFrame::keptInside(frame, visibleArea) : frame;
}

} // namespace orvel::SheetFrame
