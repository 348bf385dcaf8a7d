#pragma once

#include "import/musicxml/unfold_measure_info.h"
#include "import/musicxml/unfold_playback_order.h"
#include "import/musicxml/unfold_stats.h"

#include <QList>

#include <functional>
#include <optional>

namespace orvel {

// Which parts of a score are played in another order than written, and in
// which: the decision of the unfolding, apart from how the played-out score
// is read. Parts with the same number of measures play in step, every mark
// of any of them counting for all; a part without repeats, voltas or jumps
// stays as written however long it is. The played-out text is charged
// against a budget of characters, so repeats cannot blow a hostile file up
// to gigabytes within the measure cap.
class UnfoldPlan {
  public:
    // One part: what each measure tells the playback order.
    struct Part {
        QList<UnfoldMeasureInfo> measures;
    };

    // The characters a played-out part would take: its text before the
    // first and after the last measure, and one measure's text.
    struct Sizes {
        std::function<qsizetype(qsizetype part)> headAndTail;
        std::function<qsizetype(qsizetype part, qsizetype measure)> measure;
    };

    // The parts' orders: none for a part that stays as written. With the
    // measure cap or the budget hit, stats say so and the orders stop there.
    // `markNamesSize`: the characters of the two mark attribute names, asked
    // for only when a part is played out.
    static UnfoldPlan make(const QList<Part> &parts, const Sizes &sizes,
                           const std::function<qsizetype()> &markNamesSize, qsizetype budget);

    UnfoldStats stats;
    QList<std::optional<QList<UnfoldPlaybackOrder::Pair>>> orders;
};

} // namespace orvel
