/*
 * Lists the in-scale pitches from the top down and maps any pitch to one of those rows. refresh()
 * has to run before the look-ups, which use whatever rows it last built.
 */
#include "editor/canvas/collapse_cache.h"

#include "base/checked_arithmetic.h"

#include <algorithm>

namespace orvel {

namespace {
constexpr int kHighestPitch = 127;
}

void CollapseCache::refresh(const ScaleAssist &scaleAssist)
{
    const QString signature =
        QString::number(scaleAssist.rootPitch) + QLatin1Char('|') + rawValue(scaleAssist.scaleType);
    if (signature == m_signature)
        return;
    const QList<int> &classes = pitchClasses(scaleAssist.scaleType);
    QList<int> rows;
    for (int pitch = kHighestPitch; pitch >= 0; --pitch) {
        // Counted from the root with a floored remainder, so pitches below it work too: root 62
        // and pitch 60 give 10, not -2.
        const int64_t pitchClass = floorMod(saturatingSub(pitch, scaleAssist.rootPitch), 12);
        if (classes.contains(static_cast<int>(pitchClass)))
            rows.append(pitch);
    }
    QHash<int, qsizetype> rowOf;
    for (qsizetype row = 0; row < rows.size(); ++row)
        rowOf.insert(rows[row], row);
    m_signature = signature;
    m_rows = std::move(rows);
    m_rowOf = std::move(rowOf);
}

qsizetype CollapseCache::collapsedRow(int64_t pitch) const
{
    // One step beyond each end is enough: 128 searches down from 127, and -1 goes straight to the
    // upward search.
    const int start = static_cast<int>(std::clamp<int64_t>(pitch, -1, kHighestPitch + 1));
    if (auto it = m_rowOf.constFind(start); it != m_rowOf.cend())
        return *it;
    for (int lower = std::min(start, kHighestPitch + 1) - 1; lower >= 0; --lower) {
        if (auto it = m_rowOf.constFind(lower); it != m_rowOf.cend())
            return *it;
    }
    for (int higher = std::max(start, -1) + 1; higher <= kHighestPitch; ++higher) {
        if (auto it = m_rowOf.constFind(higher); it != m_rowOf.cend())
            return *it;
    }
    // Reached only when there are no rows, as before the first refresh().
    return 0;
}

} // namespace orvel
