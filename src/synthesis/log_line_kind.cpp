/*
 * Sorts a console line into a colour class by plain text tests run from gravest to mildest, so a
 * line matching several takes the gravest.
 */
#include "synthesis/log_line_kind.h"

namespace orvel {

LogLineKind logLineKind(const QString &line)
{
    if (line.startsWith(QLatin1String("[STDERR]")) || line.contains(QLatin1String("error")) ||
        line.contains(QLatin1String("Error")))
        return LogLineKind::Error;
    if (line.startsWith(QChar(0x26A0)) || line.contains(QLatin1String("warning")))
        return LogLineKind::Warning;
    if (line.startsWith(QChar(0x2713)))
        return LogLineKind::Success;
    return LogLineKind::Plain;
}

} // namespace orvel
