#include "base/ui/scaled_font.h"

#include "base/text_scale.h"

namespace orvel {

QFont scaledFont(double standardPoints, QFont font)
{
    font.setPointSizeF(TextScale::shared().fontSize(standardPoints));
    return font;
}

} // namespace orvel
