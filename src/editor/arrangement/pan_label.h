#pragma once

#include <QString>

namespace orvel {

// A pan as the mix shows it: the pan times 100, rounded half away from zero;
// "C" at 0, else "L" or "R" and the amount (-0.25 is "L25", 1 is "R100").
// Not translated.
QString panLabel(double pan);

} // namespace orvel
