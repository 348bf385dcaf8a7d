/*
 * Turns a tick into a bar and beat number from two parallel lists: the sorted signatures and the
 * bar number at which each starts. A call with the same signatures and ppq goes straight to a
 * binary search; other input rebuilds both lists first.
 */
#include "editor/rulers/bar_map_cache.h"

#include "base/checked_arithmetic.h"

#include <algorithm>

namespace orvel {

void BarMapCache::rebuild(const QList<TimeSignatureEvent> &signatures, int64_t ppq)
{
    m_source = signatures;
    m_ppq = ppq;
    m_valid = true;
    m_sorted = sortedSignaturesOrDefault(signatures);
    m_firstBars.resize(m_sorted.size());
    int64_t bar = 1;
    for (qsizetype i = 0; i < m_sorted.size(); ++i) {
        m_firstBars[i] = bar;
        // Division drops a bar cut short by the next signature. With bars of 1920 ticks from tick
        // 0, a signature at 3840 starts bar 3 and one at 2000 starts bar 2.
        if (i + 1 < m_sorted.size())
            bar = saturatingAdd(bar, std::max<int64_t>(0, saturatingSub(m_sorted[i + 1].tick, m_sorted[i].tick))
                                         / barLengthTicks(m_sorted[i], ppq));
    }
}

BarAndBeat BarMapCache::barAndBeat(const QList<TimeSignatureEvent> &signatures, int64_t ppq, int64_t tick)
{
    if (!m_valid || m_ppq != ppq || m_source != signatures)
        rebuild(signatures, ppq);
    const int64_t t = std::max<int64_t>(tick, 0);
    // The signature in force: the last whose tick the playhead has reached,
    // the first one for anything before it.
    const auto reached = std::partition_point(m_sorted.cbegin() + 1, m_sorted.cend(),
                                              [t](const TimeSignatureEvent &s) { return t >= s.tick; });
    const qsizetype i = reached - m_sorted.cbegin() - 1;
    const TimeSignatureEvent &signature = m_sorted[i];
    const int64_t barLength = barLengthTicks(signature, ppq);
    const int64_t into = std::max<int64_t>(0, saturatingSub(t, signature.tick));
    const int64_t bars = into / barLength;
    const int64_t beat = (into - bars * barLength) / beatLengthTicks(signature, ppq) + 1;
    return {saturatingAdd(m_firstBars[i], bars), beat};
}

} // namespace orvel
