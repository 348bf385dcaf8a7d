/*
 * Converts points to the nearest whole pixel at 72 points to the inch: 100 points at 96 dpi give
 * 133.
 */
#include "help/guide_column_width.h"

#include <cmath>

namespace orvel::GuideColumnWidth {

int pixels(double points, double logicalDpi)
{
    return int(std::lround(points * logicalDpi / 72.0));
}

} // namespace orvel::GuideColumnWidth
