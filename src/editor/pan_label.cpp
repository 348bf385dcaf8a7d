/*
 * Turns a pan position into a rounded percentage label: -0.5 gives "L50", 0.25 "R25", and 0.004 or
 * a non-finite value "C".
 */
#include "editor/pan_label.h"

#include <cmath>

namespace orvel {

QString panLabel(double pan)
{
    const double rounded = std::round(pan * 100.0);
    if (!std::isfinite(rounded) || rounded == 0.0)
        return QStringLiteral("C");
    const qint64 n = qint64(rounded);
    return n < 0 ? QStringLiteral("L%1").arg(-n) : QStringLiteral("R%1").arg(n);
}

} // namespace orvel
