#pragma once

#include "synthesis/log_row_offsets.h"

#include <QAbstractScrollArea>

#include <limits>
#include <optional>

namespace orvel {

class SynthesisLogDelegate;
class SynthesisLogModel;

// The rows of the synthesis log in one scroll area. Row tops are running
// sums of the rows' heights, so painting, hit testing and scrolling to the
// last line are searches over the sums rather than a layout of the whole
// list. A row counts as one line until it is first shown; then the delegate
// measures it (wrapping long lines) and the rows after it move. Opening a
// long log or adding a line thus measures only the lines in view.
class SynthesisLogList : public QAbstractScrollArea {
    Q_OBJECT

  public:
    SynthesisLogList(SynthesisLogModel &model, SynthesisLogDelegate &delegate,
                     QWidget *parent = nullptr);

    SynthesisLogModel *model() const { return &m_model; }
    // The row's rectangle in the viewport's coordinates; empty for a row
    // outside the log.
    QRect rowRect(int row) const;
    // The row under a point of the viewport, or none.
    std::optional<int> rowAt(const QPoint &point) const;
    void scrollToLast();

  Q_SIGNALS:
    void rowClicked(int row);
    void hoveredRowChanged(std::optional<int> row);

  protected:
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    // Rows from `row` on are measured again before they are next needed.
    void invalidateFrom(qsizetype row);
    void rowHeightChanged(int row);
    // Takes in rows added since, at one line each, and fits the scroll range.
    void ensureLayout() const;
    // Measures the rows in view at the scroll position, or the last page
    // of rows; true when a height changed.
    bool measureFrom(int offset) const;
    bool measureLastPage() const;
    bool measure(qsizetype row) const;
    void updateScrollRange() const;

    SynthesisLogModel &m_model;
    SynthesisLogDelegate &m_delegate;
    // Measured lazily from const look-ups (rowRect, rowAt) as well.
    mutable LogRowOffsets m_rows;
    mutable QList<bool> m_measured;
    mutable qsizetype m_validUpTo = std::numeric_limits<qsizetype>::max();
    bool m_layoutQueued = false;
    std::optional<int> m_pressedRow;
};

} // namespace orvel
