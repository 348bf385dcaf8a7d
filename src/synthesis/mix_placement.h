#pragma once

#include <QList>

namespace orvel {

// Where each sung take starts in a mix of takes of one song. Each track is
// sung on its own, and NEUTRINO puts a bar of rest only before a score that
// starts with a note, so the takes come with different lead-ins. The mix
// takes the longest of them, and every take starts that much less its own
// lead-in into the mix: each take's score time then falls on the same mix
// time, and no take loses any of its start.
struct MixPlacement {
    double leadInSec = 0.0; // seconds of the mix before the song's tick 0
    QList<double> startSec; // per take, in the caller's order

    // A lead-in that is not a positive finite number counts as none.
    static MixPlacement of(const QList<double> &takeLeadIns);
};

} // namespace orvel
