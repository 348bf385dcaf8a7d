#pragma once

#include "import/musicxml/score_layout.h"

#include <QByteArrayView>

namespace orvel {

// Decides, for a score the survey laid out, which parts are performed in
// another order than written and in which (UnfoldPlan over the measures'
// marks, charged by the characters the text-level unfolder would write),
// then gathers what the performed measures tell the reader before the
// first note: the lyric line keys of each part and the decimal unit.
class ScorePlaybackPlanner {
  public:
    ScorePlaybackPlanner() = delete;

    // False when a part would be played in another order than the streaming
    // reader can play it as the text-level steps would; the layout's stats
    // tell when the unfolding gave up.
    static bool plan(QByteArrayView text, ScoreLayout &layout);
};

} // namespace orvel
