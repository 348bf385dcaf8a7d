#pragma once

#include <QFont>

namespace orvel {

// The home panel sizes its texts and gaps in pixels of its own scale.
int homePixels(double value);
QFont homePixelFont(double size, QFont::Weight weight = QFont::Normal);

} // namespace orvel
