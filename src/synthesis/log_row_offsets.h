#pragma once

#include <QList>

#include <optional>

namespace orvel {

// Where the rows of a long list of wrapped lines lie: each row's bottom as
// the running sum of the heights before it and its own. The row at a height
// is a binary search, a row's top a look-up, and lines added at the end cost
// only themselves; a row whose height changes moves the rows after it.
class LogRowOffsets {
  public:
    qsizetype count() const { return m_bottoms.size(); }
    bool isEmpty() const { return m_bottoms.isEmpty(); }
    // The height of every row together.
    int total() const { return m_bottoms.isEmpty() ? 0 : m_bottoms.constLast(); }
    int top(qsizetype row) const { return row <= 0 ? 0 : m_bottoms.at(row - 1); }
    int bottom(qsizetype row) const { return m_bottoms.at(row); }
    int height(qsizetype row) const { return bottom(row) - top(row); }
    // The row covering `y` (measured from the first row's top), or none
    // outside the rows.
    std::optional<qsizetype> rowAt(int y) const;
    // The first row whose bottom lies below `y`: where painting from `y`
    // starts. count() when `y` is at or past the end.
    qsizetype firstRowBelow(int y) const;

    void append(int height);
    void setHeight(qsizetype row, int height);
    // Keeps the first `count` rows.
    void truncate(qsizetype count);
    void clear() { m_bottoms.clear(); }

  private:
    QList<int> m_bottoms;
};

} // namespace orvel
