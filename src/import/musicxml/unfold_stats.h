#pragma once

#include <cstdint>

namespace orvel {

// What unfolding repeats and jumps did to a score.
struct UnfoldStats {
    int64_t measuresOriginal = 0; // <measure> elements over all parts
    int64_t measuresUnfolded = 0; // longest playback order of a part
    int64_t repeatExpanded = 0;   // returns made by backward repeats
    int64_t jumpsResolved = 0;    // D.C. and D.S. jumps taken, and jumps to a coda
    int64_t voltaApplied = 0;     // measures written inside a volta
    int64_t loopsCapped = 0;      // parts whose order hit a cap
    bool capped = false;          // a cap on measures or steps was hit
    bool tooLarge = false;        // the played-out text would exceed its size cap
    int64_t dsWithoutSegno = 0;   // D.S. marks with no segno to go to
    int64_t codaMissing = 0;      // To Coda marks with no coda after them
};

} // namespace orvel
