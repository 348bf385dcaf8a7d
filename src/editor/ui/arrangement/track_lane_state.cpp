/*
 * Two lane states are equal only when all six fields match; the time signature lists are compared
 * last.
 */
#include "editor/ui/arrangement/track_lane_state.h"

namespace orvel {

bool operator==(const TrackLaneState &a, const TrackLaneState &b)
{
    return a.color == b.color && a.isSelected == b.isSelected && a.audible == b.audible
           && a.mapping == b.mapping && a.ppq == b.ppq && a.timeSignatures == b.timeSignatures;
}

} // namespace orvel
