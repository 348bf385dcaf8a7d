#pragma once

#include <QColor>
#include <QString>

namespace orvel {

// A colour from hexadecimal colour text ("#RRGGBB", "RGB", "#AARRGGBB"), read
// by the rules of parseHexColor(); text of any other length is opaque black.
QColor colorFromHex(const QString &hex);

} // namespace orvel
