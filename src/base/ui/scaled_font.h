#pragma once

#include <QFont>

namespace orvel {

// Fonts are sized in the same unit as frames and paddings: a size of N points
// is a font N pixels high. A point size would be turned into pixels at the
// screen's dots per inch (a third larger at 96), and no text would fit the
// frame measured for it.

// `font` at the user's text size for a text declared at `standardPoints` at
// the standard level (see TextScale::fontSize).
QFont scaledFont(double standardPoints, QFont font = QFont());

// `font` at `points`, as it stands: for the few styles whose size does not
// follow the text size, and for sizes a view has already scaled itself.
QFont fixedFont(double points, QFont font = QFont());

// The size in points (pixels) of a font made by the functions above, for
// symbols and boxes that are as large as the text beside them.
int fontPoints(const QFont &font);

} // namespace orvel
