/*
 * Turns four special symbols into one-character marks and returns anything else, an empty symbol
 * included, unchanged; matching is case-sensitive.
 */
#include "model/phoneme.h"

namespace orvel {

QString Phoneme::displayLabel() const
{
    if (symbol == QLatin1String("sil"))
        return QStringLiteral("•");
    if (symbol == QLatin1String("pau"))
        return QStringLiteral("/");
    if (symbol == QLatin1String("br"))
        return QStringLiteral("♪");
    if (symbol == QLatin1String("cl"))
        return QStringLiteral("_");
    return symbol;
}

} // namespace orvel
