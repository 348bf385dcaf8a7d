/*
 * Plays a list of measures through step by step and records each measure performed with its pass
 * number. voltasOf() first works out which volta covers each measure. Walk::run() then loops,
 * skipping measures whose volta is not due, and afterMeasure() picks the next position: back to
 * the section start, a jump, or onward. Until a D.C. or D.S. is taken, repeats are played out;
 * after it, the walk only moves forward.
 */
#include "import/musicxml/unfold_playback_order.h"

#include "base/checked_arithmetic.h"

namespace orvel {

namespace {

// The volta numbers each measure plays in, and per measure the highest
// number of its volta group (the run of consecutive volta measures).
struct Voltas {
    QList<std::optional<QList<int64_t>>> lists;
    QList<int64_t> groupMax;
};

Voltas voltasOf(const QList<UnfoldMeasureInfo> &infos)
{
    Voltas v;
    std::optional<QList<int64_t>> current;
    for (const UnfoldMeasureInfo &info : infos) {
        if (info.endingStart)
            current = info.endingStart;
        // Stored before the reset below, so the measure that closes a volta still belongs to it.
        v.lists.append(current);
        if (info.endingEnds || (current && info.backwardRepeat))
            current.reset();
    }
    v.groupMax = QList<int64_t>(infos.size(), 0);
    qsizetype i = 0;
    while (i < infos.size()) {
        if (!v.lists[i]) {
            ++i;
            continue;
        }
        qsizetype end = i;
        int64_t highest = 0;
        while (end < infos.size() && v.lists[end]) {
            for (const int64_t number : *v.lists[end])
                highest = std::max(highest, number);
            ++end;
        }
        // Voltas "1" and "2, 3" side by side form one group, and all their measures get 3.
        // Measures outside a volta keep 0.
        for (qsizetype k = i; k < end; ++k)
            v.groupMax[k] = highest;
        i = end;
    }
    return v;
}

class Walk {
  public:
    Walk(const QList<UnfoldMeasureInfo> &infos, UnfoldStats &stats)
        : infos(infos), stats(stats), n(infos.size()), voltas(voltasOf(infos))
    {
    }

    QList<UnfoldPlaybackOrder::Pair> run();

  private:
    enum class Next { Step, End };

    Next advance();
    Next jumpTo(qsizetype k);
    Next searchSegno();
    Next searchCoda();
    Next afterMeasure();
    // The end test comes first so that i + 1 is not read past the list. Nothing here checks that i
    // itself is in a volta; the caller does.
    bool lastOfVoltaGroup() const { return i == n - 1 || !voltas.lists[i + 1]; }

    const QList<UnfoldMeasureInfo> &infos;
    UnfoldStats &stats;
    const qsizetype n;
    const Voltas voltas;
    qsizetype i = 0; // measure
    qsizetype s = 0; // section start
    int64_t p = 1;   // pass
    // Set by a backward repeat's return until a measure is passed. Without it, a forward repeat at
    // s would reset p to 1 and the section would repeat until the cap.
    bool returning = false;
    // Not cleared once set. Neither jumpTo() nor the return to s is reached while it is true, so
    // from then on i only grows.
    bool jumped = false;
};

UnfoldPlaybackOrder::Pair pairOf(qsizetype i, int64_t p)
{
    return {i, p};
}

QList<UnfoldPlaybackOrder::Pair> Walk::run()
{
    QList<UnfoldPlaybackOrder::Pair> order;
    if (n == 0)
        return order;
    // For 100 measures this is 4 × (100 + 4001) = 16404. Steps are counted apart from pairs
    // because skipping a volta measure takes a step but adds no pair.
    const int64_t stepCap = saturatingMul(4, saturatingAdd(n, UnfoldPlaybackOrder::kMaxPairs));
    int64_t steps = 0;
    while (true) {
        ++steps;
        if (order.size() > UnfoldPlaybackOrder::kMaxPairs - 1 || steps > stepCap) {
            stats.capped = true;
            stats.loopsCapped += 1;
            return order;
        }
        const UnfoldMeasureInfo &info = infos[i];
        if (info.forwardRepeat && !returning) {
            s = i;
            p = 1;
        }
        if (const auto &list = voltas.lists[i]) {
            // After a jump the group's highest number is wanted, so of voltas 1 and 2 only 2 is
            // played. A skipped measure does not reach afterMeasure(), so its backward repeat and
            // jump marks have no effect.
            const int64_t wanted = jumped ? voltas.groupMax[i] : p;
            if (!list->contains(wanted)) {
                returning = false;
                if (++i == n)
                    return order;
                continue;
            }
            stats.voltaApplied += 1;
        }
        order.append(pairOf(i, jumped ? 1 : p));
        if (afterMeasure() == Next::End)
            return order;
    }
}

Walk::Next Walk::afterMeasure()
{
    const UnfoldMeasureInfo &info = infos[i];
    const bool inVolta = voltas.lists[i].has_value();
    if (info.backwardRepeat && !jumped) {
        const int64_t count = inVolta ? std::max(info.times, voltas.groupMax[i]) : info.times;
        // With measure 0 a forward repeat, 1 a volta 1 with a backward repeat and 2 a volta 2,
        // count is 2 and the order is (0,1), (1,1), (0,2), (2,2).
        if (p < count) {
            stats.repeatExpanded += 1;
            p += 1;
            returning = true;
            i = s;
            return Next::Step;
        }
        if (info.daCapo)
            return jumpTo(0);
        // Set before the segno search, because a D.S. without a segno goes on to the next measure,
        // where a new section must begin.
        s = i + 1;
        p = 1;
        return info.dalSegno ? searchSegno() : advance();
    }
    if (info.backwardRepeat || (inVolta && lastOfVoltaGroup())) {
        if (!jumped) { // a volta group's last measure before any jump
            if (info.daCapo)
                return jumpTo(0);
            s = i + 1;
            p = 1;
            return info.dalSegno ? searchSegno() : advance();
        }
        if (info.toCoda)
            return searchCoda();
        if (info.fine)
            return Next::End;
        s = i + 1;
        p = 1;
        return advance();
    }
    if (!jumped) {
        if (info.daCapo)
            return jumpTo(0);
        if (info.dalSegno)
            return searchSegno();
        return advance();
    }
    // To Coda comes before Fine; searchCoda() falls back on Fine itself when no coda follows.
    if (info.toCoda)
        return searchCoda();
    if (info.fine)
        return Next::End;
    return advance();
}

Walk::Next Walk::advance()
{
    returning = false;
    return ++i == n ? Next::End : Next::Step;
}

Walk::Next Walk::jumpTo(qsizetype k)
{
    stats.jumpsResolved += 1;
    jumped = true;
    i = k;
    s = k;
    p = 1;
    returning = false;
    return Next::Step;
}

// A segno in the D.S. measure itself counts.
Walk::Next Walk::searchSegno()
{
    for (qsizetype k = i; k >= 0; --k) {
        if (infos[k].segno)
            return jumpTo(k);
    }
    stats.dsWithoutSegno += 1;
    return advance();
}

Walk::Next Walk::searchCoda()
{
    // Starts after i, so a coda mark in the To Coda measure itself is not its target.
    for (qsizetype k = i + 1; k < n; ++k) {
        if (infos[k].coda) {
            stats.jumpsResolved += 1;
            returning = false;
            i = k;
            return Next::Step;
        }
    }
    stats.codaMissing += 1;
    if (infos[i].fine)
        return Next::End;
    return advance();
}

} // namespace

QList<UnfoldPlaybackOrder::Pair> UnfoldPlaybackOrder::compute(const QList<UnfoldMeasureInfo> &infos,
                                                              UnfoldStats &stats)
{
    return Walk(infos, stats).run();
}

} // namespace orvel
