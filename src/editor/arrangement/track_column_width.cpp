/*
 * Reading a setting replaces unusable values with the default, a drag adds its distance unclamped,
 * and the limits are applied only when the width is shown.
 */
#include "editor/arrangement/track_column_width.h"

#include <algorithm>
#include <cmath>

namespace orvel::TrackColumnWidth {

double shown(double stored, double available)
{
    const double wish = std::isfinite(stored) ? stored : kDefault;
    const double room = std::isfinite(available) ? available - kRoomBeside : kMinimum;
    // The minimum wins over the room: with 500 points available, room is 140, so upper becomes
    // 240.
    const double upper = std::max(std::min(room, kMaximum), kMinimum);
    return std::max(std::min(wish, upper), kMinimum);
}

double stored(const QVariant &value)
{
    if (!value.isValid())
        return kDefault;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : kDefault;
}

double dragged(double startWidth, double distance)
{
    const double sum = startWidth + distance;
    return std::isfinite(sum) ? sum : startWidth;
}

} // namespace orvel::TrackColumnWidth
