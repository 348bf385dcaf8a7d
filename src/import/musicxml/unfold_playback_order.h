#pragma once

#include "import/musicxml/unfold_measure_info.h"
#include "import/musicxml/unfold_stats.h"

#include <QList>
#include <utility>

namespace orvel {

// The order in which a part's measures are performed: repeats with their
// voltas, then at most one D.C. or D.S. jump, after which no repeat is taken
// again, each volta group plays its last volta, and To Coda and Fine count.
// Pairs are (measure index from 0, pass from 1).
class UnfoldPlaybackOrder {
  public:
    using Pair = std::pair<qsizetype, int64_t>;

    // More pairs than this, or more steps than 4 × (measures + kMaxPairs),
    // and the order gives up (capped).
    static constexpr qsizetype kMaxPairs = 4001;

    UnfoldPlaybackOrder() = delete;

    static QList<Pair> compute(const QList<UnfoldMeasureInfo> &infos, UnfoldStats &stats);
};

} // namespace orvel
