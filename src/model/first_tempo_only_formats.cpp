/*
 * Hands out one shared, empty list built on first call.
 */
#include "model/first_tempo_only_formats.h"

namespace orvel {

const QStringList &firstTempoOnlyFormats()
{
    static const QStringList formats;
    return formats;
}

} // namespace orvel
