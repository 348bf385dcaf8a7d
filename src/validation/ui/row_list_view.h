#pragma once

#include "validation/ui/row_delegate.h"

#include <QListView>

namespace orvel {

// A list of hand-drawn rows: the pointer tints the row under it, and a
// press and release on the same part of a row clicks that part (an inner
// button or the row). Rows are laid out only as the list needs them.
class RowListView : public QListView
{
    Q_OBJECT

public:
    explicit RowListView(QWidget *parent = nullptr);

    void setRowDelegate(RowDelegate *delegate);
    RowDelegate *rowDelegate() const { return m_delegate; }
    const RowPointer &rowPointer() const { return m_pointer; }
    // Forgets the row heights and lays the rows out again.
    void relayoutRows();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    RowTarget targetAt(const QPoint &point, QModelIndex *index) const;
    void track(const QPoint &point);
    void updateRow(const QModelIndex &index);

    RowDelegate *m_delegate = nullptr;
    RowPointer m_pointer;
};

} // namespace orvel
