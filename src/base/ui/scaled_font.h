#pragma once

#include <QFont>

namespace orvel {

// `font` at the user's text size for a text declared at `standardPoints` at
// the standard level (see TextScale::fontSize).
QFont scaledFont(double standardPoints, QFont font = QFont());

} // namespace orvel
