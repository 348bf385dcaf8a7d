#pragma once

#include "validation/ui/row_delegate.h"

#include "base/paced_work.h"

#include <QListView>

#include <climits>
#include <map>
#include <vector>

namespace orvel {

// A list of hand-drawn rows: the pointer tints the row under it, and a
// press and release on the same part of a row clicks that part (an inner
// button or the row).
//
// A check of a long song lists its issues by the hundred thousand and lists
// them anew after every edit, so the rows are laid out here rather than by
// QListView (which measures every row again on any change, in back-to-back
// batches): rows are measured from the first one a change can move, those
// in view at once and the rest a slice of a few milliseconds at a time,
// with input served between slices; the list is whole when the last slice
// ends. Until then the scroll range never pulls the list away from where it
// is scrolled. A row is drawn only when in view, and drawn again only when
// what it shows changes: after a change the rows in view are told against
// what they showed when drawn (RowDelegate::drawnContent), once the events
// waiting are served, so that changes which undo each other within them
// draw nothing.
// It stays a QListView for what that gives besides its layout: the list
// assistive tools read.
class RowListView : public QListView
{
    Q_OBJECT

public:
    explicit RowListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void setRowDelegate(RowDelegate *delegate);
    RowDelegate *rowDelegate() const { return m_delegate; }
    const RowPointer &rowPointer() const { return m_pointer; }
    // Every row as tall as the first, so only that one is measured.
    void setUniformRowHeights(bool uniform);
    // Forgets the row heights and lays the rows out again.
    void relayoutRows();
    // Whether rows wait to be measured.
    bool isLayingOut() const;
    // Rows may show otherwise than when they were drawn: those in view that
    // do are drawn again.
    void reviewRows();

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Measures the rows in view now; the rest follow between events.
    void doItemsLayout() override;
    void reset() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override { return {}; }
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }
    QModelIndexList selectedIndexes() const override { return {}; }

    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    RowTarget targetAt(const QPoint &point, QModelIndex *index) const;
    void track(const QPoint &point);
    void updateRow(const QModelIndex &index);

    int rowCount() const;
    // Rows from `row` on are to be measured again.
    void remeasureFrom(int row);
    // Measures rows until `row` is measured and they reach down to `y`,
    // or until `budgetNs` is spent when it is given.
    void measure(int row, int y, qint64 budgetNs = -1) const;
    void measureInView() const;
    bool measureSlice();
    // Rows from `row` on may have changed; rows above it only if their
    // content says so.
    void reviewFrom(int row);
    void review();

    RowDelegate *m_delegate = nullptr;
    RowPointer m_pointer;
    bool m_uniform = false;
    PacedWork m_slices;
    // The top of each row measured, and the bottom of the last: the list's
    // own coordinates, 0 at the top of the first row.
    mutable std::vector<int> m_tops{0};
    mutable int m_rowWidth = 0;
    int m_measuredWidth = -1;
    // What the rows on screen show, by their tops in the list's coordinates.
    struct DrawnRow
    {
        int height = 0;
        int width = 0;
        QVariant content;
    };
    std::map<int, DrawnRow> m_drawn;
    bool m_reviewPending = false;
    int m_reviewFrom = INT_MAX;
};

} // namespace orvel
