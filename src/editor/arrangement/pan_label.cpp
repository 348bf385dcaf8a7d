#include "editor/arrangement/pan_label.h"

#include "base/checked_arithmetic.h"

#include <cmath>

namespace orvel {

QString panLabel(double pan)
{
    // A song file keeps whatever pan it was given, so the hundredths may lie
    // far outside any integer: they are held to ±kInt64Max, which also keeps
    // the negation below defined.
    const int64_t n = clampDoubleToInt64(std::round(pan * 100.0), -kInt64Max, kInt64Max, 0);
    if (n == 0)
        return QStringLiteral("C");
    return n < 0 ? QStringLiteral("L%1").arg(-n) : QStringLiteral("R%1").arg(n);
}

} // namespace orvel
