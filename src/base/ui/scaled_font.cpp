/*
 * Sets font sizes in pixels, so that fontPoints reads back the size that was set.
 */
#include "base/ui/scaled_font.h"

#include "base/text_scale.h"

#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace orvel {

QFont scaledFont(double standardPoints, QFont font)
{
    return fixedFont(TextScale::shared().fontSize(standardPoints), font);
}

QFont fixedFont(double points, QFont font)
{
    // Rounded to the nearest pixel, 12.5 giving 13, and at least 1, as Qt rejects 0.
    font.setPixelSize(std::max(1, int(std::lround(points))));
    return font;
}

int fontPoints(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontInfo(font).pixelSize();
}

} // namespace orvel
