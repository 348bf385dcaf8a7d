/*
 * Turns parsed hex channels into a QColor, keeping the alpha parsed.
 */
#include "base/ui/hex_color.h"

#include "base/color_functions.h"

namespace orvel {

QColor colorFromHex(const QString &hex)
{
    const Rgba8 c = parseHexColor(hex);
    return QColor::fromRgb(c.red, c.green, c.blue, c.alpha);
}

} // namespace orvel
