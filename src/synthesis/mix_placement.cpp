/*
 * Derives the mix lead-in and the starts from one cleaned list, so no start is negative.
 */
#include "synthesis/mix_placement.h"

#include <algorithm>
#include <cmath>

namespace orvel {

MixPlacement MixPlacement::of(const QList<double> &takeLeadIns)
{
    QList<double> leadIns;
    leadIns.reserve(takeLeadIns.size());
    for (double leadIn : takeLeadIns)
        leadIns.append(std::isfinite(leadIn) && leadIn > 0.0 ? leadIn : 0.0);
    MixPlacement placement;
    for (double leadIn : std::as_const(leadIns))
        placement.leadInSec = std::max(placement.leadInSec, leadIn);
    placement.startSec.reserve(leadIns.size());
    // Lead-ins of 2.0, 0 and 0.5 seconds give a mix lead-in of 2.0 and starts of 0, 2.0 and 1.5.
    for (double leadIn : std::as_const(leadIns))
        placement.startSec.append(placement.leadInSec - leadIn);
    return placement;
}

} // namespace orvel
