/*
 * Decides part by part whether playback leaves the written order, and stops early when the result
 * would grow too big. make() picks the marks to use, merged over all parts when their measure
 * counts match and otherwise the part's own, has UnfoldPlaybackOrder::compute() walk them, and
 * charges the resulting text against one budget. Orders are appended in part order, so an entry's
 * index is its part's index. When a limit is hit, the plan holds entries only for the parts before
 * that one.
 */
#include "import/musicxml/unfold_plan.h"

namespace orvel {

namespace {

// One record per measure position of parts that play in step, or none.
std::optional<QList<UnfoldMeasureInfo>> sharedMeasures(const QList<UnfoldPlan::Part> &parts)
{
    if (parts.size() < 2)
        return std::nullopt;
    const qsizetype count = parts.first().measures.size();
    const bool same = count > 0 && std::all_of(parts.cbegin(), parts.cend(), [&](const auto &p) {
                          return p.measures.size() == count;
                      });
    if (!same)
        return std::nullopt;
    QList<UnfoldMeasureInfo> shared;
    shared.reserve(count);
    QList<UnfoldMeasureInfo> atK;
    for (qsizetype k = 0; k < count; ++k) {
        atK.clear();
        for (const UnfoldPlan::Part &part : parts)
            atK.append(part.measures[k]);
        shared.append(UnfoldMeasureInfo::merge(atK));
    }
    return shared;
}

} // namespace

UnfoldPlan UnfoldPlan::make(const QList<Part> &parts, const Sizes &sizes,
                            const std::function<qsizetype()> &markNamesSize, qsizetype budget)
{
    std::optional<qsizetype> marks;
    UnfoldPlan plan;
    UnfoldStats &stats = plan.stats;
    const std::optional<QList<UnfoldMeasureInfo>> shared = sharedMeasures(parts);
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const QList<UnfoldMeasureInfo> &infos = shared ? *shared : parts[p].measures;
        const qsizetype count = parts[p].measures.size();
        stats.measuresOriginal += count;
        if (count == 0) {
            plan.orders.append(std::nullopt);
            continue;
        }
        // Without repeats, voltas or jumps the part is performed as written,
        // however long it is: the caps are for playing repeats out, not for
        // refusing a long song.
        const bool reorders =
            std::any_of(infos.cbegin(), infos.cend(), [](const UnfoldMeasureInfo &i) {
                // A forward repeat, segno, coda, To Coda or Fine changes nothing on its own, so
                // none of them is tested.
                return i.backwardRepeat || i.endingStart || i.daCapo || i.dalSegno;
            });
        if (!reorders) {
            stats.measuresUnfolded = std::max<int64_t>(stats.measuresUnfolded, count);
            plan.orders.append(std::nullopt);
            continue;
        }
        // compute() adds to the same stats for each part, so a repeat shared by two parts is
        // counted twice.
        QList<UnfoldPlaybackOrder::Pair> order = UnfoldPlaybackOrder::compute(infos, stats);
        stats.measuresUnfolded = std::max<int64_t>(stats.measuresUnfolded, order.size());
        if (stats.capped)
            return plan;
        // A walk can still come out as written, for instance with a backward repeat whose times is
        // 1; such a part needs no order.
        bool inOrder = order.size() == count;
        for (qsizetype k = 0; inOrder && k < order.size(); ++k)
            inOrder = order[k].first == k && order[k].second == 1;
        if (inOrder) {
            plan.orders.append(std::nullopt);
            continue;
        }
        // Charge the written text against the budget before any of it is built.
        qsizetype size = sizes.headAndTail(p);
        if (!marks)
            marks = markNamesSize();
        for (const auto &[index, pass] : order) {
            // With 100 characters of head and tail, 20 for the marks and three played measures of
            // 500, size ends at 100 + 3 × (500 + 20 + 40) = 1780, and a budget of 2000 leaves 220
            // for later parts.
            size += sizes.measure(p, index) + *marks + 40;
            if (size > budget) {
                stats.tooLarge = true;
                return plan;
            }
        }
        budget -= size;
        plan.orders.append(std::move(order));
    }
    return plan;
}

} // namespace orvel
