/*
 * Finds, adds and resizes rows through one list of running sums. The list never descends, because
 * negative heights are held to zero, and the binary search relies on that.
 */
#include "synthesis/log_row_offsets.h"

#include <algorithm>

namespace orvel {

qsizetype LogRowOffsets::firstRowBelow(int y) const
{
    // With bottoms 10, 30 and 60, y = 10 gives row 1: a bottom edge belongs to the next row.
    return std::upper_bound(m_bottoms.cbegin(), m_bottoms.cend(), y) - m_bottoms.cbegin();
}

std::optional<qsizetype> LogRowOffsets::rowAt(int y) const
{
    if (y < 0)
        return std::nullopt;
    const qsizetype row = firstRowBelow(y);
    if (row >= count())
        return std::nullopt;
    return row;
}

void LogRowOffsets::append(int height)
{
    m_bottoms.append(total() + std::max(0, height));
}

void LogRowOffsets::setHeight(qsizetype row, int height)
{
    const int change = std::max(0, height) - this->height(row);
    if (change == 0)
        return;
    for (qsizetype r = row; r < count(); ++r)
        m_bottoms[r] += change;
}

void LogRowOffsets::truncate(qsizetype count)
{
    if (count < m_bottoms.size())
        m_bottoms.resize(std::max<qsizetype>(0, count));
}

} // namespace orvel
