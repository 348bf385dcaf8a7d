/*
 * Sets a font's point size through TextScale, keeping its other attributes.
 */
#include "app/ui/scaled_font.h"

#include "app/text_scale.h"

namespace orvel {

QFont scaledFont(double standardPoints, QFont font)
{
    font.setPointSizeF(TextScale::shared().fontSize(standardPoints));
    return font;
}

} // namespace orvel
