/*
 * Rounds scaled sizes to whole pixels and keeps fonts at one pixel or more, because Qt rejects
 * smaller pixel sizes.
 */
#include "app/ui/home/home_pixel_font.h"

#include <algorithm>
#include <cmath>

namespace orvel {

int homePixels(double value)
{
    return int(std::lround(value));
}

QFont homePixelFont(double size, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(std::max(1, homePixels(size)));
    font.setWeight(weight);
    return font;
}

} // namespace orvel
