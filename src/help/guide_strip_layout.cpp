/*
 * Computes column and connector widths for a strip, falling back to equal shares when the natural
 * widths don't fit.
 */
#include "help/guide_strip_layout.h"

#include <algorithm>

namespace orvel {

GuideStripLayout GuideStripLayout::fit(const QList<double> &captionWidths, double boxWidth,
                                       double available)
{
    GuideStripLayout layout;
    const qsizetype n = captionWidths.size();
    if (n == 0)
        return layout;
    double natural = 0;
    for (double caption : captionWidths) {
        layout.columnWidths.append(std::max(boxWidth, caption));
        natural += layout.columnWidths.last();
    }
    if (natural <= available) {
        // A single column has no connector, and the test avoids dividing by zero. Widths 60 and 80
        // in 200 give a connector of 60.
        if (n > 1)
            layout.connectorWidth = (available - natural) / double(n - 1);
        return layout;
    }
    layout.wrapped = true;
    // Boxes don't shrink: three of 60 in 150 stay at 60, not 50.
    const double share = std::max(boxWidth, available / double(n));
    for (double &width : layout.columnWidths)
        width = share;
    return layout;
}

} // namespace orvel
